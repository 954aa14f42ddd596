"""The fade cue: fade-idle and clock conditions in the row's order, then an optional input unblock and a fade."""
COLUMNS = ['address', 'conditions', 'time_us', 'unblocks_input', 'color', 'duration', 'mode', 'n']
ROW = 'FadeCueRow'
ROUTINE = 'fade_cue'
HEADER = 'velquora/event_overlay/fade_cue.h'

CONDITIONS = {'idle': 'eo::FadeCondition::fade_idle', 'T': 'eo::FadeCondition::clock'}


def literal(row, section, in_module, cells):
    # conditions: idle, T, idle;T or T;idle (in the order tested); time_us: - without T; color: R,G,B
    conditions = row['conditions'].split(';')
    if not 1 <= len(conditions) <= 2 or any(c not in CONDITIONS for c in conditions) or len(set(conditions)) != len(conditions):
        raise cells.RowError('conditions are idle, T, idle;T or T;idle, not %r' % row['conditions'])
    timed = 'T' in conditions
    if timed == (row['time_us'] == '-'):
        raise cells.RowError('time_us is given exactly when T is a condition')
    time = cells.integer(row['time_us'], 0, 0xFFFFFFFF) if timed else 0
    color = [cells.integer(c, 0, 255) for c in row['color'].split(',')]
    if len(color) != 3:
        raise cells.RowError('color is R,G,B')
    padded = conditions + [conditions[0]] * (2 - len(conditions))
    return '{0x%08Xu, {%s}, %du, %du, %s, {%s}, %du, %du, %d}' % (
        cells.hex_address(row['address']), ', '.join(CONDITIONS[c] for c in padded), len(conditions), time,
        'true' if cells.yes_no(row['unblocks_input']) else 'false', ', '.join('%du' % c for c in color),
        cells.integer(row['duration'], 0, 0xFFFF), cells.integer(row['mode'], 0, 0xFF), cells.state(row['n']))
