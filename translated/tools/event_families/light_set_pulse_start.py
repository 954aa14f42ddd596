"""Light set with a pulse start: the light_set columns, then the pulse's
direction word (takes 1) and step word (takes 0).
"""
COLUMNS = ['address', 'count', 'lights', 'ambient', 'n', 'direction_word', 'step_word']
ROW = 'LightSetPulseStartRow'
ROUTINE = 'light_set_pulse_start'
HEADER = 'velquora/event_overlay/light_set_pulse_start.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %s, %d, 0x%08Xu, 0x%08Xu}' % (cells.hex_address(row['address']),
                                                    cells.row_literal('light_set', row, section, in_module), section,
                                           in_module(cells.hex_address(row['direction_word'])),
                                           in_module(cells.hex_address(row['step_word'])))
