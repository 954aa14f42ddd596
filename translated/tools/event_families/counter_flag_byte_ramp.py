"""Counter-flag byte ramp: one step of a byte ramping up and down over 31 counts.

  counter   the module's signed counter word c
  flag      the module's rising flag word
  element   k of the event object array
  offset    the byte in the element's 80-byte record
  byte      how the value becomes the byte: conversion (truncated, a negative
            result made -1, then its low 8 bits) or low8 (the low 8 bits of
            the truncation, a negative one too)

x = c / 30; the byte is made from x * 255 while the flag is set, else from
x * -255 + 255; then c + 1, and at 31 the flag toggles and the counter
restarts at 0. No arguments, no result, no frame.
"""
COLUMNS = ['address', 'counter', 'flag', 'element', 'offset', 'byte']
BYTE_RULES = {'conversion': 'true', 'low8': 'false'}
ROW = 'CounterFlagByteRampRow'
ROUTINE = 'counter_flag_byte_ramp'
HEADER = 'velquora/event_overlay/counter_flag_byte_ramp.h'


def literal(row, section, in_module, cells):
    offset = int(row['offset'], 16) if row['offset'].startswith('0x') else cells.integer(row['offset'], 0, 0x4F)
    if not 0 <= offset <= 0x4F:
        raise cells.RowError('the byte lies in the 80-byte record')
    if row['byte'] not in BYTE_RULES:
        raise cells.RowError('%r is neither conversion nor low8' % row['byte'])
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, %du, 0x%Xu, %s}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['counter'])),
        in_module(cells.hex_address(row['flag'])), cells.integer(row['element'], 0, 63), offset,
        BYTE_RULES[row['byte']])
