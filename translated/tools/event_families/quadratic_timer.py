"""Handlers under the shared quadratic timer (velquora/event_overlay/quadratic_timer.h).

shape: start, lead_step, follow_start or follow_step; time_us: the gates'
clock time (- for the steps); target: object K (entry K of the event object
table) or cast K (cast task TK); base: the member's work word B.
"""
COLUMNS = ['address', 'shape', 'time_us', 'target', 'base', 'n']
ROW = 'QuadraticRow'
ROUTINE = 'quadratic_timer_handler'
HEADER = 'velquora/event_overlay/quadratic_timer.h'

SHAPES = ('start', 'lead_step', 'follow_start', 'follow_step')
TARGETS = {'object': 'event_object', 'cast': 'cast_task'}


def literal(row, section, in_module, cells):
    shape = row['shape']
    if shape not in SHAPES:
        raise cells.RowError('shape is one of %s, not %r' % (', '.join(SHAPES), shape))
    gate = shape in ('start', 'follow_start')
    if gate:
        time = cells.integer(row['time_us'], 0, 0xFFFFFFFF)
    elif row['time_us'] != '-':
        raise cells.RowError('a step has no clock time (-), not %r' % row['time_us'])
    else:
        time = 0
    target = row['target'].split()
    if len(target) != 2 or target[0] not in TARGETS:
        raise cells.RowError('target is object K or cast K, not %r' % row['target'])
    return '{0x%08Xu, %d, eo::QuadraticRow::Shape::%s, %du, eo::QuadraticRow::Target::%s, %du, 0x%08Xu, %d}' % (
        cells.hex_address(row['address']), section, shape, time, TARGETS[target[0]],
        cells.integer(target[1], 0, 255), in_module(cells.hex_address(row['base'])), cells.state(row['n']))
