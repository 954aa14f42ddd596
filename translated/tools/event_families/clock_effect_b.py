"""Clock-timed spawn_event_effect_b, one to three effects (velquora/event_overlay/clock_effect_b.h).

time_us   the clock gate's microseconds
effects   one to three effects, ';'-separated, each
          KIND X Y Z R1 R2 R3 S1 S2 AR AG AB BR BG BB PARAMETER CYCLES
          (X Y Z S1 S2: a float or [ADDRESS] for a module float)
own       the state while short of the time
next      the state once spawned
"""
COLUMNS = ['address', 'time_us', 'effects', 'own', 'next']
ROW = 'ClockEffectBRow'
ROUTINE = 'clock_effect_b'
HEADER = 'velquora/event_overlay/clock_effect_b.h'


def _effect(text, in_module, cells):
    w = text.split()
    if len(w) != 17:
        raise cells.RowError('%r: an effect has 17 values' % text)
    position = [cells.float_source(v, in_module) for v in w[1:4]]
    rotation = [cells.integer(v, -0x8000, 0xFFFF) & 0xFFFF for v in w[4:7]]
    scale = [cells.float_source(v, in_module) for v in w[7:9]]
    color = [cells.integer(v, 0, 255) for v in w[9:15]]
    return '{%du, {%s}, {%s}, {%s}, {%s}, %du, %du}' % (
        cells.integer(w[0], 0, 0xFFFF), ', '.join(position), ', '.join('%du' % r for r in rotation), ', '.join(scale),
        ', '.join('%du' % c for c in color), cells.integer(w[15], 0, 0xFFFF), cells.integer(w[16], 0, 255))


def literal(row, section, in_module, cells):
    effects = [_effect(e.strip(), in_module, cells) for e in row['effects'].split(';')]
    if not 1 <= len(effects) <= 3:
        raise cells.RowError('one to three effects')
    return '{0x%08Xu, %d, %du, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF), ', '.join(effects),
        len(effects), cells.state(row['own']), cells.state(row['next']))
