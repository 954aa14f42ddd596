"""The actor walk on a keyed frame counter (velquora/event_overlay/actor_walk_frames.h).

  slot       the actor slot (slot + 1 links down the actor chain)
  ready      the address of the actor's ready test
  counter    K F: the frame counter (4, K) and its length F in frames
  x, z       BASE DELTA: X0 DX and Z0 DZ, each a float or [ADDRESS] for a module float
  footsteps  - or MOTION_IS MOTION FIRST SECOND SOUND LOUDNESS DISTANCE
             (LOUDNESS a float or [ADDRESS], DISTANCE a float)
  own, next
"""

COLUMNS = ['address', 'slot', 'ready', 'counter', 'x', 'z', 'footsteps', 'own', 'next']
ROW = 'ActorWalkFramesRow'
ROUTINE = 'actor_walk_frames'
HEADER = 'velquora/event_overlay/actor_walk_frames.h'


def footsteps(text, in_module, cells):
    words = text.split()
    if words == ['-']:
        return '{}'
    if len(words) != 7:
        raise cells.RowError('footsteps: - or MOTION_IS MOTION FIRST SECOND SOUND LOUDNESS DISTANCE')
    return '{0x%08Xu, 0x%08Xu, %du, %du, %du, %s, %s}' % (
        cells.call_target(words[0]), cells.unsigned_word(words[1]), cells.integer(words[2], 0, 0xFFFF),
        cells.integer(words[3], 0, 0xFFFF), cells.integer(words[4], 0, 0xFFFF),
        cells.float_source(words[5], in_module), cells.single(words[6]))


def literal(row, section, in_module, cells):
    counter = row['counter'].split()
    x = row['x'].split()
    z = row['z'].split()
    if len(counter) != 2:
        raise cells.RowError('counter: K F')
    if len(x) != 2 or len(z) != 2:
        raise cells.RowError('x and z: BASE DELTA')
    frames = cells.integer(counter[1], 1, 0xFFFF)
    return '{0x%08Xu, %d, %du, 0x%08Xu, %du, %du, %s, %s, %s, %s, %s, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['slot'], 0, 15),
        cells.call_target(row['ready']), cells.integer(counter[0], 0, 0xFFFFFFFF), frames,
        cells.float_source(x[0], in_module), cells.float_source(x[1], in_module),
        cells.float_source(z[0], in_module), cells.float_source(z[1], in_module),
        footsteps(row['footsteps'], in_module, cells), cells.state(row['own']), cells.state(row['next']))
