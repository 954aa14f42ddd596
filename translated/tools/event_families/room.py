"""A state of a room of scene module 38 (velquora/section_038/families.h).
Every row of a room carries the room's record:

  step       init, wait, loop, back (the return sequence) or animate
  bank       the centre object's and indicators' bank
  displays   CENTRE MARKER: the module data the display words name
  markers    X0 DX Y YAW: marker k at x0 + k dx (YAW - when not written); one per done flag
  triggers   ENTRY:FLAG ...: the trigger indicators in creation order
  walkups    - or X Y Z YAW BANK ENTRY FLAG; ...: the walk-up object B tasks (X may be [ADDRESS])
  done       the barriers' done flags
  gate       X0 DX Y YAW: gate x = x0 + dx * barriers left
  returns    FLAG:BIT ...: the return flags in test order and the bit each leaves in game_state +0x06
  marks      FLAG:SLOT ...: the wait's trigger flags and placed-task slots
  sound      X Y Z: the point of the room's sound
  camera     TAG NUMBER EX EY EZ TX TY TZ: the return view (floats or [ADDRESS])
  scene      the scene id of the return's game-mode request
  handlers   WAIT BACK LOOP ANIMATE
"""
COLUMNS = ['address', 'step', 'bank', 'displays', 'markers', 'triggers', 'walkups', 'done', 'gate', 'returns', 'marks',
           'sound', 'camera', 'scene', 'handlers']
ROW = 'RoomRow'
ROUTINE = 'room_step'
HEADER = 'velquora/section_038/families.h'
STEPS = ('init', 'wait', 'loop', 'back', 'animate')


def words(cells, text, count, column):
    w = text.split()
    if len(w) != count:
        raise cells.RowError('%s: %d words expected, not %r' % (column, count, text))
    return w


def pairs(cells, text, column, limit=4):
    found = []
    for item in text.split():
        parts = item.split(':')
        if len(parts) != 2:
            raise cells.RowError('%s: A:B expected, not %r' % (column, item))
        found.append((cells.integer(parts[0], 0, 0xFFFF), cells.integer(parts[1], 0, 0xFFFF)))
    if not 1 <= len(found) <= limit:
        raise cells.RowError('%s: 1 to %d pairs' % (column, limit))
    return found


def padded(values, n=4):
    values = list(values)
    values += [0] * (n - len(values))
    return '{%s}' % ', '.join('%du' % v for v in values)


def literal(row, section, in_module, cells):
    if row['step'] not in STEPS:
        raise cells.RowError('step is one of %s, not %r' % (', '.join(STEPS), row['step']))
    centre, marker = [in_module(cells.hex_address(a)) for a in words(cells, row['displays'], 2, 'displays')]
    mx0, mdx, my, myaw = words(cells, row['markers'], 4, 'markers')
    done = [cells.integer(f, 0, 0xFFFF) for f in row['done'].split()]
    if not 1 <= len(done) <= 4:
        raise cells.RowError('done: 1 to 4 flags')
    triggers = pairs(cells, row['triggers'], 'triggers')
    walkups = []
    if row['walkups'] != '-':
        for item in row['walkups'].split(';'):
            w = words(cells, item, 7, 'walkups')
            walkups.append('{%s, %s, %s, %du, %du, %du, %du}' % (
                cells.float_source(w[0], in_module), cells.single(w[1]), cells.single(w[2]),
                cells.integer(w[3], 0, 0x1FFF), cells.integer(w[4], 0, 0xFFFF), cells.integer(w[5], 0, 0xFFFF),
                cells.integer(w[6], 0, 0xFFFF)))
    if len(walkups) > 2:
        raise cells.RowError('walkups: at most 2')
    walkup_literals = walkups + ['{}'] * (2 - len(walkups))
    gx0, gdx, gy, gyaw = words(cells, row['gate'], 4, 'gate')
    returns = pairs(cells, row['returns'], 'returns')
    marks = pairs(cells, row['marks'], 'marks')
    sound = [cells.single(v) for v in words(cells, row['sound'], 3, 'sound')]
    cam = words(cells, row['camera'], 8, 'camera')
    eye = ', '.join(cells.float_source(v, in_module) for v in cam[2:5])
    target = ', '.join(cells.float_source(v, in_module) for v in cam[5:8])
    handlers = [in_module(cells.call_target(a)) for a in words(cells, row['handlers'], 4, 'handlers')]
    return ('{0x%08Xu, eo::RoomRow::Step::%s, %du, 0x%08Xu, 0x%08Xu, %du, %s, %s, %s, %s, %du, '
            '%du, %s, %s, %du, {%s}, %s, %s, %s, %s, %du, %du, %s, %s, %du, %s, %s, {%s}, 0x%08Xu, %du, {%s}, {%s}, %du, '
            '0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu}') % (
        cells.hex_address(row['address']), 'back' if row['step'] == 'back' else row['step'],
        cells.integer(row['bank'], 0, 0xFFFF), centre, marker, len(done), cells.single(mx0), cells.single(mdx),
        cells.single(my), 'false' if myaw == '-' else 'true', 0 if myaw == '-' else cells.integer(myaw, 0, 0x1FFF),
        len(triggers), padded(e for e, _ in triggers), padded(f for _, f in triggers), len(walkups),
        ', '.join(walkup_literals), padded(done), cells.single(gx0), cells.single(gdx), cells.single(gy),
        cells.integer(gyaw, 0, 0x1FFF), len(returns), padded(f for f, _ in returns), padded(b for _, b in returns),
        len(marks), padded(f for f, _ in marks), padded(s for _, s in marks), ', '.join(sound),
        in_module(cells.hex_address(cam[0])), cells.integer(cam[1], 0, 0xFFFF), eye, target,
        cells.integer(row['scene'], 0, 0xFFFF), handlers[0], handlers[1], handlers[2], handlers[3])
