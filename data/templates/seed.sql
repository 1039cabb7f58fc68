-- The templates that ship with the program. Every slot is 4 : 3
-- (height = width × 3 / 4) and lies inside the 640 × 480 canvas.
BEGIN;

-- 1: one large photo.
INSERT INTO mb (mb_id, ps_no) VALUES (1, 1);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES (1, 20, 15, 600, 450);

-- 2: two side by side.
INSERT INTO mb (mb_id, ps_no) VALUES (2, 2);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (2, 8, 123, 312, 234), (2, 320, 123, 312, 234);

-- 3: two above, one centred below.
INSERT INTO mb (mb_id, ps_no) VALUES (3, 3);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (3, 20, 20, 280, 210), (3, 340, 20, 280, 210), (3, 180, 250, 280, 210);

-- 4: two by two.
INSERT INTO mb (mb_id, ps_no) VALUES (4, 4);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (4, 8, 6, 312, 234), (4, 320, 6, 312, 234),
    (4, 8, 240, 312, 234), (4, 320, 240, 312, 234);

-- 5: three by two.
INSERT INTO mb (mb_id, ps_no) VALUES (5, 6);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (5, 8, 80, 208, 156), (5, 216, 80, 208, 156), (5, 424, 80, 208, 156),
    (5, 8, 244, 208, 156), (5, 216, 244, 208, 156), (5, 424, 244, 208, 156);

-- 6: four by two.
INSERT INTO mb (mb_id, ps_no) VALUES (6, 8);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (6, 8, 116, 152, 114), (6, 164, 116, 152, 114), (6, 320, 116, 152, 114), (6, 476, 116, 152, 114),
    (6, 8, 250, 152, 114), (6, 164, 250, 152, 114), (6, 320, 250, 152, 114), (6, 476, 250, 152, 114);

-- 7: three by three.
INSERT INTO mb (mb_id, ps_no) VALUES (7, 9);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (7, 13, 10, 200, 150), (7, 220, 10, 200, 150), (7, 427, 10, 200, 150),
    (7, 13, 165, 200, 150), (7, 220, 165, 200, 150), (7, 427, 165, 200, 150),
    (7, 13, 320, 200, 150), (7, 220, 320, 200, 150), (7, 427, 320, 200, 150);

-- 8: a strip of four, top to bottom.
INSERT INTO mb (mb_id, ps_no) VALUES (8, 4);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (8, 244, 6, 152, 114), (8, 244, 124, 152, 114), (8, 244, 242, 152, 114), (8, 244, 360, 152, 114);

-- 9: one large photo with three small ones beside it.
INSERT INTO mb (mb_id, ps_no) VALUES (9, 4);
INSERT INTO ps (mb_id, psleft, pstop, pswidth, psheight) VALUES
    (9, 10, 90, 400, 300),
    (9, 430, 10, 200, 150), (9, 430, 165, 200, 150), (9, 430, 320, 200, 150);

COMMIT;
