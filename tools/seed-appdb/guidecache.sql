-- The attendee cache of a guide, shipped as the resource "guidecache.zip" for guides whose bundle has
-- none. Every write replaces an attendee's row, so the user id is the key; all columns are text.
CREATE TABLE kestroval_attendee (
  user_id TEXT PRIMARY KEY NOT NULL,
  first_name TEXT,
  last_name TEXT,
  gender TEXT,
  profile_image TEXT,
  cover_image TEXT
);
