"""Clock-timed spawn_event_effect_d (velquora/event_overlay/clock_effects.h).

time_us   the clock gate's microseconds
floats    six floats, each a constant or [ADDRESS] for a module float
value     the 16-bit value at sp+0x18
n         the state while short of the time (N + 1 once spawned)
"""
COLUMNS = ['address', 'time_us', 'floats', 'value', 'n']
ROW = 'ClockEffectDRow'
ROUTINE = 'clock_effect_d'
HEADER = 'velquora/event_overlay/clock_effects.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, %du, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        ', '.join(cells.float_sources(row['floats'], 6, in_module)), cells.integer(row['value'], 0, 0xFFFF),
        cells.state(row['n']))
