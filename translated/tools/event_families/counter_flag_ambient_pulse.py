"""Counter-flag ambient pulse: one step of the ambient colour between (40, 40, 40) and (255, 0, 0).

  counter   the module's signed counter word c
  flag      the module's rising flag word
  colours   the first of three module floats: the last red, green and blue

x = c / 30; rising: red x * 215 + 40, green x * -40 + 40; falling: red
x * -215 + 255, green x * 40 (their bytes R and G: each truncated to a
signed word, a negative word taken as -1, then the low 8 bits);
R, G, G stored as floats, then set_event_ambient_color(R, G, G); then c + 1,
and at 31 the flag toggles and the counter restarts at 0.
"""
COLUMNS = ['address', 'counter', 'flag', 'colours']
ROW = 'CounterFlagAmbientPulseRow'
ROUTINE = 'counter_flag_ambient_pulse'
HEADER = 'velquora/event_overlay/counter_flag_ambient_pulse.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, 0x%08Xu}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['counter'])),
        in_module(cells.hex_address(row['flag'])), in_module(cells.hex_address(row['colours'])))
