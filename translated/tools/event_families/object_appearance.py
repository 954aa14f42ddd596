"""Object appearance: a clock or track condition, then an element shown at a place.

  condition  clock US | track T S (machine 0 of track T at state S or above)
  element    k of the event object array
  position   x y z, each a float or [ADDRESS] for a module float
  yaw        the u16 stored at +0x12
  scale      SX SY (scale x and y) or - when not written
  key        KEY_A KEY_B of the frame counter started
  n          the state while the condition fails (N + 1 once shown)
"""
COLUMNS = ['address', 'condition', 'element', 'position', 'yaw', 'scale', 'key', 'n']
ROW = 'ObjectAppearanceRow'
ROUTINE = 'object_appearance'
HEADER = 'velquora/event_overlay/object_appearance.h'


def condition(text, cells):
    """clock US or track T S, as a ClockOrTrackCondition."""
    w = text.split()
    if len(w) == 2 and w[0] == 'clock':
        return '{eo::ClockOrTrackCondition::Kind::clock, %du, 0u, 0}' % cells.integer(w[1], 0, 0xFFFFFFFF)
    if len(w) == 3 and w[0] == 'track':
        return '{eo::ClockOrTrackCondition::Kind::track, 0u, %du, %d}' % (
            cells.integer(w[1], 0, 8), cells.state(w[2]))
    raise cells.RowError('%r: clock US or track T S expected' % text)


def key_pair(text, cells):
    """KEY_A KEY_B, as the two words."""
    key = text.split()
    if len(key) != 2:
        raise cells.RowError('key: KEY_A KEY_B expected')
    return cells.unsigned_word(key[0]), cells.unsigned_word(key[1])


def float_pair_or_none(text, column, names, cells):
    """Two floats or -, as (written, 'A, B')."""
    if text == '-':
        return 'false', '0.0f, 0.0f'
    w = text.split()
    if len(w) != 2:
        raise cells.RowError('%s: %s or - expected' % (column, names))
    return 'true', '%s, %s' % (cells.single(w[0]), cells.single(w[1]))


def literal(row, section, in_module, cells):
    position = cells.float_sources(row['position'], 3, in_module)
    scales, scale = float_pair_or_none(row['scale'], 'scale', 'SX SY', cells)
    key = key_pair(row['key'], cells)
    return '{0x%08Xu, %d, %s, %du, {%s}, %du, %s, {%s}, %du, %du, %d}' % (
        cells.hex_address(row['address']), section, condition(row['condition'], cells),
        cells.integer(row['element'], 0, 63), ', '.join(position), cells.integer(row['yaw'], 0, 0xFFFF), scales, scale,
        key[0], key[1], cells.state(row['n']))
