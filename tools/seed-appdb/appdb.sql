-- The prepared application database shipped as the resource "appdb.zip". Every other table of app.db is
-- made by the application's migrations; the message table comes only with this file.
-- A message id is the service's and unique: a message fetched twice (overlapping polls) is stored once,
-- and its read mark is never overwritten.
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
CREATE INDEX kestroval_message_inbox ON kestroval_message (inbox_id, has_read);
CREATE INDEX kestroval_message_guide ON kestroval_message (guide_id);
