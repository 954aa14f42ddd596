"""Frame-counter fade: an element faded out (and grown) over F frames, then hidden.

  key      KEY_A KEY_B of the frame counter
  frames   F
  element  k of the event object array
  grow     GROW BASE (scale x and y = g * GROW + BASE, g = c / F) or - when not written
  n        the state while running (N + 1 once F frames are counted)
"""
COLUMNS = ['address', 'key', 'frames', 'element', 'grow', 'n']
ROW = 'FrameCounterFadeRow'
ROUTINE = 'frame_counter_fade'
HEADER = 'velquora/event_overlay/frame_counter_fade.h'


def literal(row, section, in_module, cells):
    key = row['key'].split()
    if len(key) != 2:
        raise cells.RowError('key: KEY_A KEY_B expected')
    if row['grow'] == '-':
        grows, grow = 'false', '0.0f, 0.0f'
    else:
        g = row['grow'].split()
        if len(g) != 2:
            raise cells.RowError('grow: GROW BASE or - expected')
        grows, grow = 'true', '%s, %s' % (cells.single(g[0]), cells.single(g[1]))
    return '{0x%08Xu, %du, %du, %du, %du, %s, %s, %d}' % (
        cells.hex_address(row['address']), cells.unsigned_word(key[0]), cells.unsigned_word(key[1]),
        cells.integer(row['frames'], 1, 0xFFFF), cells.integer(row['element'], 0, 63), grows, grow,
        cells.state(row['n']))
