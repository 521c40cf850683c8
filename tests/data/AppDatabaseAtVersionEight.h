#pragma once
// An application database as the application wrote it at schema version 8, before the rows that belong
// to a guide were keyed with it: the Kyoto Mobile Summit (103) and the Harbour Tech Festival (101) with
// my-schedule items (one hidden), messages (one read), a note each, a to-do list and its item, the user,
// a connection and a connection cached as attending event 1. Made by the application (its data layer) and
// dumped as SQL text.

namespace kestroval::testing {

inline constexpr const char* kAppDatabaseAtVersionEight = R"sql(
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE kestroval_message (
  id INTEGER PRIMARY KEY NOT NULL,
  title TEXT,
  text TEXT,
  has_read INTEGER DEFAULT 0,
  guide_id INTEGER,
  inbox_id INTEGER,
  post_date TEXT,
  author_name TEXT
);
INSERT INTO kestroval_message VALUES(10101,'Welcome to Harbour','Welcome to Harbour text',0,101,1,'2026-05-12 09:00:00','Organiser');
INSERT INTO kestroval_message VALUES(10102,'Lunch is served','Lunch is served text',1,101,1,'2026-05-12 09:00:00','Organiser');
INSERT INTO kestroval_message VALUES(10105,'Strong wind warning','Strong wind warning text',0,101,2,'2026-05-12 09:00:00','Organiser');
INSERT INTO kestroval_message VALUES(10301,'Welcome to Kyoto','Welcome to Kyoto text',0,103,1,'2026-05-12 09:00:00','Organiser');
CREATE TABLE schema_info (version INTEGER unique default 0);
INSERT INTO schema_info VALUES(8);
CREATE TABLE kestroval_user (user_id TEXT PRIMARY KEY NOT NULL DEFAULT (null), first_name TEXT, last_name TEXT, gender TEXT, profile_image TEXT, cover_image TEXT);
INSERT INTO kestroval_user VALUES('u1','Ann','Lee',NULL,NULL,NULL);
CREATE TABLE kestroval_connection (user_id TEXT PRIMARY KEY NOT NULL DEFAULT (null), first_name TEXT, last_name TEXT, gender TEXT, subtitle TEXT, profile_image TEXT, state INTEGER DEFAULT (null), network_request_status INTEGER DEFAULT (null), cover_image TEXT, guide_id TEXT, card_id TEXT, pending_state INTEGER, client_timestamp DOUBLE);
INSERT INTO kestroval_connection VALUES('u2','Kai','Mori',NULL,NULL,NULL,1,NULL,NULL,'103',NULL,NULL,NULL);
CREATE TABLE kestroval_card (guid TEXT DEFAULT (null), user_id TEXT DEFAULT (null), title TEXT, company TEXT, email TEXT, phone TEXT, website TEXT, facebook TEXT DEFAULT (null), twitter TEXT DEFAULT (null), linkedin TEXT DEFAULT (null), image TEXT DEFAULT (null), pending_state INTEGER DEFAULT (null), client_timestamp DOUBLE, network_request_status INTEGER DEFAULT (null), google TEXT, PRIMARY KEY (guid, user_id));
CREATE TABLE kestroval_account (uuid TEXT PRIMARY KEY, name TEXT, provider TEXT, url TEXT);
CREATE TABLE kestroval_todo_list (id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), hidden BOOL);
INSERT INTO kestroval_todo_list VALUES('101',1800000000000,2,0);
CREATE TABLE kestroval_todo_list_detail (id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), title TEXT, FOREIGN KEY (id) REFERENCES kestroval_todo_list(id) ON DELETE CASCADE);
CREATE TABLE kestroval_todo_item (id TEXT PRIMARY KEY NOT NULL, todo_list_id TEXT, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), hidden BOOL, FOREIGN KEY (todo_list_id) REFERENCES kestroval_todo_list(id) ON DELETE CASCADE);
INSERT INTO kestroval_todo_item VALUES('21AEFA29-54EE-4098-909A-1A4276D2A90A','101',1800000000000,2,0);
CREATE TABLE kestroval_todo_item_content (id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), title TEXT, completed BOOL, attachment_name TEXT, attachment_url TEXT, FOREIGN KEY (id) REFERENCES kestroval_todo_item(id) ON DELETE CASCADE);
CREATE TABLE kestroval_todo_item_rank (id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), rank INTEGER, FOREIGN KEY (id) REFERENCES kestroval_todo_item(id) ON DELETE CASCADE);
CREATE TABLE kestroval_tolvane_schedule_item (id INTEGER PRIMARY KEY NOT NULL, guide_id INTEGER DEFAULT (null), product_identifier TEXT, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), hidden BOOL, prior INTEGER, status INTEGER);
INSERT INTO kestroval_tolvane_schedule_item VALUES(1,103,'summit-kyoto',1800000000000,1,0,3600000,1);
INSERT INTO kestroval_tolvane_schedule_item VALUES(3,101,'harbourfest',1800000000000,2,0,0,1);
INSERT INTO kestroval_tolvane_schedule_item VALUES(7,101,'harbourfest',1800000000000,3,1,900000,1);
CREATE TABLE kestroval_note (guide_id INTEGER, object_type INTEGER, object_id TEXT, content TEXT, last_updated INTEGER, PRIMARY KEY (guide_id, object_type, object_id));
INSERT INTO kestroval_note VALUES(101,1,'1','Harbour keynote note',100);
INSERT INTO kestroval_note VALUES(103,1,'1','Kyoto keynote note',200);
CREATE TABLE kestroval_event_connection (event_id INTEGER, user_id TEXT);
INSERT INTO kestroval_event_connection VALUES(1,'u2');
CREATE INDEX kestroval_message_inbox ON kestroval_message (inbox_id, has_read);
CREATE INDEX kestroval_message_guide ON kestroval_message (guide_id);
COMMIT;
)sql";

}  // namespace kestroval::testing
