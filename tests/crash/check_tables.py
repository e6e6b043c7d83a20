"""Reads every crash-table snapshot below a folder with dbfread, as far as each header's record
count goes, and prints how many tables it read, how many it could not open and how many held a
half-written row. Run with Debian's python (/usr/bin/python3)."""
import os
import sys

from dbfread import DBF
from dbfread.field_parser import FieldParser


def whole(row):
    gen = int(row['GEN'] or 0)
    note = 'note %d ' % gen
    return (row['NAME'] == 'name %d' % gen
            and row['CITY'] == 'city of generation %d' % gen
            and abs(float(row['AMOUNT'] or 0) - ((gen % 1000000) + 0.25)) < 1e-9
            and row['FLAG'] == (gen % 2 == 0)
            and row['NOTE'] == note * (gen % 97 + 1))


def check(path):
    table = DBF(path, encoding='cp1252')
    width = table.header.recordlen
    half = False
    with open(table.filename, 'rb') as data, table._open_memofile() as memo:
        parser = FieldParser(table, memo)
        data.seek(table.header.headerlen)
        for _ in range(table.header.numrecords):
            record = data.read(width)
            if len(record) != width:
                raise ValueError('%s: a record is cut short' % path)
            if record[:1] == b'*':
                continue
            row, at = {}, 1
            for field in table.fields:
                row[field.name] = parser.parse(field, record[at:at + field.length])
                at += field.length
            half = half or not whole(row)
    return half


def main():
    tables = unopenable = half = 0
    for folder, _, files in sorted(os.walk(sys.argv[1])):
        for name in files:
            if name.lower() != 'crash.dbf':
                continue
            tables += 1
            try:
                half += check(os.path.join(folder, name))
            except Exception as error:  # noqa: BLE001 - every failure to read counts
                unopenable += 1
                print('unopenable: %s' % error, file=sys.stderr)
    print('tables=%d unopenable=%d halfwritten=%d' % (tables, unopenable, half))


main()
