"""Actor target handler (velquora/event_overlay/actor_target.h).

  target    guest address of the actor's target routine (event_actorNN_set_target)
  x         0 or 1, its argument
  post      - | motion|timed_motion SLOT MOTION P1 P2 VALUE, made first
  store     - | WORD: the module word that takes 0
  order     target_first | store_first (- without a store)
  ready     - (plain: own is -, next is N) | ADDRESS of the actor's ready
            query (gated: 0 keeps own; no post and no store)
  own, next
"""
COLUMNS = ['address', 'target', 'x', 'post', 'store', 'order', 'ready', 'own', 'next']
ROW = 'ActorTargetRow'
ROUTINE = 'actor_target'
HEADER = 'velquora/event_overlay/actor_target.h'


def literal(row, section, in_module, cells):
    store = 0 if row['store'] == '-' else in_module(cells.hex_address(row['store']))
    if (store == 0) != (row['order'] == '-') or row['order'] not in ('-', 'target_first', 'store_first'):
        raise cells.RowError('order is target_first or store_first with a store, - without one')
    post = cells.actor_call(row['post'])
    if row['post'] != '-' and row['post'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('the post is a motion or a timed motion')
    gated = row['ready'] != '-'
    if gated and (row['post'] != '-' or store != 0):
        raise cells.RowError('the gated variant posts and stores nothing')
    if gated == (row['own'] == '-'):
        raise cells.RowError('own is a state exactly in the gated variant')
    return '{0x%08Xu, %d, 0x%08Xu, %du, %s, 0x%08Xu, %s, 0x%08Xu, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.call_target(row['target']), cells.integer(row['x'], 0, 1),
        post, store, 'true' if row['order'] == 'store_first' else 'false',
        cells.call_target(row['ready']) if gated else 0, cells.state(row['own']) if gated else 0,
        cells.state(row['next']))
