"""Gated particle burst: a clock or track condition, a reseed, then a burst routine.

  condition  clock US | track T S (as the object appearance's)
  reseed     the reseed routine called first (an address) or -
  burst      the burst routine's address
  floats     four floats (f12, f14, a2, a3) or seven (then +0x10..+0x18),
             each a float or [ADDRESS] for a module float
  count      the u16 in the stack word after seven floats, or - after four
  n          the state while the condition fails (N + 1 once released)
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    'event_family_object_appearance_condition', os.path.join(os.path.dirname(__file__), 'object_appearance.py'))
_appearance = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_appearance)

COLUMNS = ['address', 'condition', 'reseed', 'burst', 'floats', 'count', 'n']
ROW = 'GatedParticleBurstRow'
ROUTINE = 'gated_particle_burst'
HEADER = 'velquora/event_overlay/gated_particle_burst.h'


def literal(row, section, in_module, cells):
    words = row['floats'].split()
    counted = row['count'] != '-'
    if (len(words), counted) not in ((4, False), (7, True)):
        raise cells.RowError('four floats without a count or seven with one expected')
    floats = cells.float_sources(row['floats'], len(words), in_module)
    floats += ['{}'] * (7 - len(floats))
    reseed = 0 if row['reseed'] == '-' else cells.call_target(row['reseed'])
    count = cells.integer(row['count'], 0, 0xFFFF) if counted else 0
    return '{0x%08Xu, %d, %s, 0x%08Xu, 0x%08Xu, {%s}, %du, %s, %du, %d}' % (
        cells.hex_address(row['address']), section, _appearance.condition(row['condition'], cells), reseed,
        cells.call_target(row['burst']), ', '.join(floats), len(words), 'true' if counted else 'false', count,
        cells.state(row['n']))
