"""Arm-waits of five or six triples (velquora/event_overlay/arm_waits_long.h).

list    the module address of the triples
count   5 or 6
n       the state returned
"""
COLUMNS = ['address', 'list', 'count', 'n']
ROW = 'ArmWaitsLongRow'
ROUTINE = 'arm_waits_long'
HEADER = 'velquora/event_overlay/arm_waits_long.h'


def literal(row, section, in_module, cells):
    count = cells.integer(row['count'], 5, 6)
    first = in_module(cells.hex_address(row['list']))
    in_module(first + 12 * count - 1)
    return '{0x%08Xu, %d, 0x%08Xu, %du, %d}' % (cells.hex_address(row['address']), section, first, count,
                                               cells.state(row['n']))
