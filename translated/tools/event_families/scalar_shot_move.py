"""The camera move with a scalar (velquora/event_overlay/scalar_shot_move.h).

Columns: times (start end), eye_from, eye_to, target_from, target_to (x y z
each), scalar (from to), own, next; each value a float or [ADDRESS] for the
module float read at every call.
"""

COLUMNS = ['address', 'times', 'eye_from', 'eye_to', 'target_from', 'target_to', 'scalar', 'own', 'next']
ROW = 'ScalarShotMoveRow'
ROUTINE = 'scalar_shot_move'
HEADER = 'velquora/event_overlay/scalar_shot_move.h'


def literal(row, section, in_module, cells):
    values = cells.float_sources(row['times'], 2, in_module)
    for column in ('eye_from', 'eye_to', 'target_from', 'target_to'):
        values += cells.float_sources(row[column], 3, in_module)
    values += cells.float_sources(row['scalar'], 2, in_module)
    return '{0x%08Xu, %d, {%s}, %d, %d}' % (cells.hex_address(row['address']), section, ', '.join(values),
                                           cells.state(row['own']), cells.state(row['next']))
