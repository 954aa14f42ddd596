"""The clock-gated fade with a colour transition (velquora/event_overlay/clock_fade_color_transition.h).

  time_us      the event time the gate waits for
  fade         R,G,B DURATION MODE
  transition   start R,G,B,A R,G,B,A LENGTH | set R,G,B,A R,G,B,A LENGTH | clear
  own, next
"""

COLUMNS = ['address', 'time_us', 'fade', 'transition', 'own', 'next']
ROW = 'ClockFadeColorTransitionRow'
ROUTINE = 'clock_fade_color_transition'
HEADER = 'velquora/event_overlay/clock_fade_color_transition.h'


def _bytes(text, count, cells):
    values = text.split(',')
    if len(values) != count:
        raise cells.RowError('%r: %d comma-separated bytes' % (text, count))
    return [cells.integer(v, 0, 255) for v in values]


def literal(row, section, in_module, cells):
    fade = row['fade'].split()
    if len(fade) != 3:
        raise cells.RowError('fade: R,G,B DURATION MODE')
    color = _bytes(fade[0], 3, cells)
    duration, mode = cells.integer(fade[1], 0, 0xFFFF), cells.integer(fade[2], 0, 0xFF)
    words = row['transition'].split()
    if words == ['clear']:
        kind, first, second, length = 'clear', [0] * 4, [0] * 4, 0
    elif len(words) == 4 and words[0] in ('start', 'set'):
        kind, first, second = words[0], _bytes(words[1], 4, cells), _bytes(words[2], 4, cells)
        length = cells.integer(words[3], 0, 0xFFFF)
    else:
        raise cells.RowError('transition: start|set R,G,B,A R,G,B,A LENGTH, or clear')
    return '{0x%08Xu, %du, {%s}, %du, %du, eo::ClockFadeColorTransitionRow::Transition::%s, {%s}, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        ', '.join('%du' % c for c in color), duration, mode, kind, ', '.join('%du' % c for c in first),
        ', '.join('%du' % c for c in second), length, cells.state(row['own']), cells.state(row['next']))
