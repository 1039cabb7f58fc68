-- The template database dttMB.dat: one row in mb per template, one row in ps
-- per photo slot. Readers address the columns by position, so the order of
-- the columns below is part of the format.

-- A template: its id (1 … 32767) and how many slots it has.
CREATE TABLE mb (
    mb_id INTEGER PRIMARY KEY,
    ps_no INTEGER NOT NULL
);

-- A photo slot on the 640 × 480 canvas, in canvas pixels. ps_seq numbers the
-- rows in the order they were inserted (SQLite gives each new row one more
-- than the largest so far); the k-th slot of a template is its k-th row in
-- that order, which is how the slots are read back.
CREATE TABLE ps (
    mb_id    INTEGER NOT NULL,
    psleft   INTEGER NOT NULL,
    pstop    INTEGER NOT NULL,
    pswidth  INTEGER NOT NULL,
    psheight INTEGER NOT NULL,
    ps_seq   INTEGER PRIMARY KEY
);
CREATE INDEX ps_by_template ON ps (mb_id, ps_seq);
