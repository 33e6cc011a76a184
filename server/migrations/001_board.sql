-- The players, their runs and the queue the verifiers take them from.
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  secret_hash BLOB NOT NULL,
  name TEXT NOT NULL,
  created INTEGER NOT NULL
);

-- A run is queued on submission, "verifying" while a worker holds its lease, then accepted
-- or refused. Its ticket's tag is unique: a ticket is good for one run.
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  player TEXT NOT NULL REFERENCES players(id),
  ticket TEXT NOT NULL UNIQUE,
  seed INTEGER NOT NULL,
  issued INTEGER NOT NULL,
  submitted INTEGER NOT NULL,
  replay BLOB NOT NULL,
  state TEXT NOT NULL DEFAULT 'queued',
  worker INTEGER,
  lease TEXT,
  lease_until INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0,
  reason TEXT,
  score INTEGER,
  daily TEXT,
  list TEXT,
  game_time REAL
);
CREATE INDEX runs_queue ON runs(state, id);
CREATE INDEX runs_board ON runs(state, list, daily, player, score);
