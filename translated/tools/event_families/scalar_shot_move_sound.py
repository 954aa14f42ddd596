"""The camera move with a scalar and a sound at its end (velquora/event_overlay/scalar_shot_move_sound.h).

The columns of the scalar_shot_move family (times, eye_from, eye_to,
target_from, target_to, scalar, own, next; each value a float or [ADDRESS]),
then sound: the id played on the call that returns next.
"""
COLUMNS = ['address', 'times', 'eye_from', 'eye_to', 'target_from', 'target_to', 'scalar', 'own', 'next', 'sound']
ROW = 'ScalarShotMoveSoundRow'
ROUTINE = 'scalar_shot_move_sound'
HEADER = 'velquora/event_overlay/scalar_shot_move_sound.h'


def literal(row, section, in_module, cells):
    move = cells.family_module('scalar_shot_move').literal(row, section, in_module, cells)
    return '{%s, %du}' % (move, cells.integer(row['sound'], 0, 0xFFFF))
