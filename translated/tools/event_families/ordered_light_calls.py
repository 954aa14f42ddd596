"""Light calls in the handler's order (velquora/event_overlay/ordered_light_calls.h).

time_us   - for none, or the microseconds of a clock gate tested first
calls     ';'-separated, in order: count N | color I R G B | direction I X Y Z | ambient R G B
n         unclocked: the state returned; clocked: the state while short of the time (N + 1 after)
"""
COLUMNS = ['address', 'time_us', 'calls', 'n']
ROW = 'OrderedLightCallsRow'
ROUTINE = 'ordered_light_calls'
HEADER = 'velquora/event_overlay/ordered_light_calls.h'

MAX_CALLS = 16
SHAPES = {'count': (1, (0, 5)), 'color': (4, (0, 255)), 'direction': (4, (-128, 127)), 'ambient': (3, (0, 255))}


def _call(text, cells):
    words = text.split()
    if not words or words[0] not in SHAPES:
        raise cells.RowError('%r is no light call (count N, color I R G B, direction I X Y Z, ambient R G B)' % text)
    count, (low, high) = SHAPES[words[0]]
    if len(words) != count + 1:
        raise cells.RowError('%s takes %d values' % (words[0], count))
    values = []
    for i, w in enumerate(words[1:]):
        if words[0] in ('color', 'direction') and i == 0:
            values.append(cells.integer(w, 0, 4))
        else:
            values.append(cells.integer(w, low, high))
    values += [0] * (4 - len(values))
    return '{eo::LightCall::Kind::%s, {%s}}' % (words[0], ', '.join('%d' % v for v in values))


def literal(row, section, in_module, cells):
    calls = [_call(c.strip(), cells) for c in row['calls'].split(';')]
    if not 1 <= len(calls) <= MAX_CALLS:
        raise cells.RowError('one to %d light calls' % MAX_CALLS)
    clocked = row['time_us'] != '-'
    time = cells.integer(row['time_us'], 0, 0xFFFFFFFF) if clocked else 0
    return '{0x%08Xu, %s, %du, {%s}, %du, %d}' % (cells.hex_address(row['address']), 'true' if clocked else 'false',
                                                 time, ', '.join(calls), len(calls), cells.state(row['n']))
