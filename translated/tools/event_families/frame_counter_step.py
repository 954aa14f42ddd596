"""Frame-counter handler: a value moving with c / F written each step.

  key      KEY_A KEY_B of the frame counter
  frames   F
  order    test_first, write_first, test_first_restart or write_first_restart
           (restart: the counter is started again after it is stopped)
  targets  up to four, ';'-separated, or - for none: BASE INDEX OFFSET byte|float SCALE BASE_VALUE
           with BASE record (element INDEX's 80-byte record), kind (element
           INDEX's kind record) or anchor (Kn, n = INDEX); the value is
           t * SCALE + BASE_VALUE
  calls    the module's step routines called on each running step
           (comma-separated addresses), or -
  n        the state while running (N + 1 on reaching F)
"""
COLUMNS = ['address', 'key', 'frames', 'order', 'targets', 'calls', 'n']
ROW = 'FrameCounterRow'
ROUTINE = 'frame_counter_step'
HEADER = 'velquora/event_overlay/frame_counter_step.h'

BASES = {'record': 'object_record', 'kind': 'object_kind', 'anchor': 'anchor_kind'}
ORDERS = {'test_first': (False, False), 'write_first': (True, False), 'test_first_restart': (False, True),
          'write_first_restart': (True, True)}


def literal(row, section, in_module, cells):
    key = row['key'].split()
    if len(key) != 2:
        raise cells.RowError('key: KEY_A KEY_B expected')
    if row['order'] not in ORDERS:
        raise cells.RowError('order is one of %s' % ', '.join(ORDERS))
    write_first, restarts = ORDERS[row['order']]
    targets = []
    for item in ([] if row['targets'] == '-' else row['targets'].split(';')):
        w = item.split()
        if len(w) != 6 or w[0] not in BASES or w[3] not in ('byte', 'float'):
            raise cells.RowError('%r: BASE INDEX OFFSET byte|float SCALE BASE_VALUE expected' % item)
        offset = int(w[2], 16) if w[2].startswith('0x') else cells.integer(w[2], 0, 0xFFFF)
        targets.append('{eo::FrameCounterTarget::Base::%s, %du, 0x%Xu, %s, %s, %s}' % (
            BASES[w[0]], cells.integer(w[1], 0, 255), offset, 'true' if w[3] == 'byte' else 'false',
            cells.single(w[4]), cells.single(w[5])))
    if len(targets) > 4:
        raise cells.RowError('at most four targets')
    calls = [] if row['calls'] == '-' else [in_module(cells.call_target(c)) for c in row['calls'].split(',')]
    if len(calls) > 2:
        raise cells.RowError('at most two per-step calls')
    padded = ['0x%08Xu' % c for c in calls] + ['0u'] * (2 - len(calls))
    return '{0x%08Xu, %du, %du, %du, %s, %s, {%s}, %du, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), cells.unsigned_word(key[0]), cells.unsigned_word(key[1]),
        cells.integer(row['frames'], 1, 0xFFFF), 'true' if write_first else 'false', 'true' if restarts else 'false',
        ', '.join(targets), len(targets), ', '.join(padded), len(calls), cells.state(row['n']))
