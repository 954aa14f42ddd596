"""A clock gate whose action is an actor placement (velquora/event_overlay/clock_actions.h).

The task, position, yaw and motion cells read as those of the placement
family; the placement makes a step's stores.
"""
COLUMNS = ['address', 'time_us', 'task', 'position', 'yaw', 'motion', 'n']
ROW = 'ClockPlacementRow'
ROUTINE = 'clock_placement'
HEADER = 'velquora/event_overlay/clock_actions.h'


def literal(row, section, in_module, cells):
    placement = dict(row, kind='step', n='0')
    return '{0x%08Xu, %du, %s, %d}' % (cells.hex_address(row['address']), cells.integer(row['time_us'], 0, 0xFFFFFFFF),
                                       cells.row_literal('placement', placement, section, in_module),
                                       cells.state(row['n']))
