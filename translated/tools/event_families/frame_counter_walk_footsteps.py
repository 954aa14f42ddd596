"""The test-first walk on a keyed frame counter with footsteps
(velquora/event_overlay/frame_counter_walk_footsteps.h).

  key        KEY_A KEY_B of the frame counter
  frames     F
  stores     one or two, ';'-separated: BODY OFFSET SCALE BASE, the field
             OFFSET of body n's kind record := SCALE * (c / F) + BASE
             (SCALE and BASE each a float or [ADDRESS] for a module float)
  footsteps  - or BODY MOTION_IS MOTION FIRST SECOND SOUND LOUDNESS DISTANCE
             (LOUDNESS a float or [ADDRESS], DISTANCE a float)
  own, next  the state while running, the state once F is reached
"""

COLUMNS = ['address', 'key', 'frames', 'stores', 'footsteps', 'own', 'next']
ROW = 'FrameCounterWalkFootstepsRow'
ROUTINE = 'frame_counter_walk_footsteps'
HEADER = 'velquora/event_overlay/frame_counter_walk_footsteps.h'


def offset(text, cells):
    value = cells.unsigned_word(text)
    if value > 0xFFC or value % 4:
        raise cells.RowError('offset: a float field of the kind record (0x0 to 0xFFC)')
    return value


def store(text, in_module, cells):
    words = text.split()
    if len(words) != 4:
        raise cells.RowError('store: BODY OFFSET SCALE BASE')
    return '{%du, 0x%Xu, %s, %s}' % (cells.integer(words[0], 1, 15), offset(words[1], cells),
                                    cells.float_source(words[2], in_module), cells.float_source(words[3], in_module))


def footsteps(text, in_module, cells):
    words = text.split()
    if words == ['-']:
        return '0u, {}'
    if len(words) != 8:
        raise cells.RowError('footsteps: - or BODY MOTION_IS MOTION FIRST SECOND SOUND LOUDNESS DISTANCE')
    return '%du, {0x%08Xu, 0x%08Xu, %du, %du, %du, %s, %s}' % (
        cells.integer(words[0], 1, 15), cells.call_target(words[1]), cells.unsigned_word(words[2]),
        cells.integer(words[3], 0, 0xFFFF), cells.integer(words[4], 0, 0xFFFF), cells.integer(words[5], 0, 0xFFFF),
        cells.float_source(words[6], in_module), cells.single(words[7]))


def literal(row, section, in_module, cells):
    key = row['key'].split()
    if len(key) != 2:
        raise cells.RowError('key: KEY_A KEY_B')
    stores = [s.strip() for s in row['stores'].split(';')]
    if not 1 <= len(stores) <= 2:
        raise cells.RowError('stores: one or two')
    return '{0x%08Xu, %d, %du, %du, %du, {%s}, %du, %s, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(key[0], 0, 0xFFFF), cells.integer(key[1], 0, 0xFFFF),
        cells.integer(row['frames'], 1, 0xFFFF), ', '.join(store(s, in_module, cells) for s in stores), len(stores),
        footsteps(row['footsteps'], in_module, cells), cells.state(row['own']), cells.state(row['next']))
