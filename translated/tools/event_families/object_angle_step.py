"""Object angle step: element k's u16 angle (+0x12 of its record) plus a step, then N.

element   k of the event object array
step      the u16 added
n         the state returned
"""
COLUMNS = ['address', 'element', 'step', 'n']
ROW = 'ObjectAngleStepRow'
ROUTINE = 'object_angle_step'
HEADER = 'velquora/event_overlay/object_angle_step.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %du, %du, %d}' % (cells.hex_address(row['address']), cells.integer(row['element'], 0, 63),
                                        cells.integer(row['step'], 0, 0xFFFF), cells.state(row['n']))
