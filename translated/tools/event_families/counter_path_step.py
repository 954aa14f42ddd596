"""Counter path step: an actor's arc or walk frame on a keyed frame counter
(velquora/event_overlay/counter_path_step.h).

  path     arc K M S | walk M S: the step the path starts at (arcs), the frames
           M of the counter (counted without K), the path's steps S (divisor)
  slot     the actor's slot on the placement chain
  key      KEY_A KEY_B of the frame counter
  x, z     SLOPE BASE: module addresses of floats
  y        - for an arc (the arc's height) | TARGET SAVED: module addresses of
           a walk's target height and the saved height
  effects  E F: module addresses of the arc's two effect values | - for a walk
  finish   up to two actions once M frames are counted, ';'-separated, or - (the
           actions of the gated_actions family: motion/timed_motion, sound, ...)
  n        the state while moving; N + 1 once M frames are counted
"""
COLUMNS = ['address', 'path', 'slot', 'key', 'x', 'y', 'z', 'effects', 'finish', 'n']
ROW = 'CounterPathStepRow'
ROUTINE = 'counter_path_step'
HEADER = 'velquora/event_overlay/counter_path_step.h'


def _addresses(text, count, what, in_module, cells):
    words = text.split()
    if len(words) != count:
        raise cells.RowError('%s takes %d module addresses' % (what, count))
    return [in_module(cells.hex_address(w)) for w in words]


def literal(row, section, in_module, cells):
    path = row['path'].split()
    if path and path[0] == 'arc' and len(path) == 4:
        arc, k, frames, steps = True, cells.integer(path[1], 0, 0xFFFF), path[2], path[3]
    elif path and path[0] == 'walk' and len(path) == 3:
        arc, k, frames, steps = False, 0, path[1], path[2]
    else:
        raise cells.RowError('path: arc K M S or walk M S')
    key = row['key'].split()
    if len(key) != 2:
        raise cells.RowError('key: KEY_A KEY_B')
    x = _addresses(row['x'], 2, 'x', in_module, cells)
    z = _addresses(row['z'], 2, 'z', in_module, cells)
    if arc:
        if row['y'].strip() != '-':
            raise cells.RowError('an arc takes its y from the arc: -')
        y = [0, 0]
        effects = _addresses(row['effects'], 2, 'effects', in_module, cells)
    else:
        y = _addresses(row['y'], 2, 'y', in_module, cells)
        if row['effects'].strip() != '-':
            raise cells.RowError('a walk spawns no effects: -')
        effects = [0, 0]
    text = row['finish'].strip()
    actions = cells.family_module('gated_actions')
    finish = [] if text == '-' else [actions.action(i.split(), cells, in_module) for i in text.split(';')]
    if len(finish) > 2:
        raise cells.RowError('finish: at most 2 actions')
    return '{0x%08Xu, %d, %s, %du, %du, %s, %du, %du, %du, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, ' \
           '0x%08Xu, 0x%08Xu, {%s}, %du, %d}' % (
               cells.hex_address(row['address']), section, 'true' if arc else 'false', k,
               cells.integer(frames, 1, 0xFFFF), cells.single(steps), cells.integer(row['slot'], 0, 9),
               cells.integer(key[0], 0, 0xFFFF), cells.integer(key[1], 0, 0xFFFF), x[0], x[1], y[0], y[1], z[0], z[1],
               effects[0], effects[1], ', '.join(finish), len(finish), cells.state(row['n']))
