"""Clock-timed spawn_event_effect_a, one or two effects (velquora/event_overlay/clock_effects.h).

time_us   the clock gate's microseconds, or - for a spawn on every call
effects   one or two effects, ';'-separated, each P1 P2 P3 P4 P5 P6 P7 P8 COUNT
          (the eight floats each a constant or [ADDRESS] for a module float;
          COUNT the 16-bit word at sp+0x20)
own       the state while short of the time
next      the state once spawned
"""
COLUMNS = ['address', 'time_us', 'effects', 'own', 'next']
ROW = 'ClockEffectARow'
ROUTINE = 'clock_effect_a'
HEADER = 'velquora/event_overlay/clock_effects.h'


def literal(row, section, in_module, cells):
    effects = [e.split() for e in row['effects'].split(';')]
    if not 1 <= len(effects) <= 2:
        raise cells.RowError('one or two effects')
    items = []
    for words in effects:
        if len(words) != 9:
            raise cells.RowError('an effect is eight floats and a count, not %r' % ' '.join(words))
        items.append('{{%s}, %du}' % (', '.join(cells.float_sources(' '.join(words[:8]), 8, in_module)),
                                     cells.integer(words[8], 0, 0xFFFF)))
    timed = row['time_us'] != '-'
    return '{0x%08Xu, %d, %s, %du, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, 'true' if timed else 'false',
        cells.integer(row['time_us'], 0, 0xFFFFFFFF) if timed else 0, ', '.join(items), len(items),
        cells.state(row['own']), cells.state(row['next']))
