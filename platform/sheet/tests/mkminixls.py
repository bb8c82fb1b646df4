"""An .xls whose workbook stream is small enough to live in the compound file's
mini stream (xlwt always pads it out of there), with the defined name DADOS =
Plan1!$A$1:$B$2. Written for the sheet tests: mkminixls.py FILE."""
import sys, struct, xlwt
orig = xlwt.Workbook._Workbook__all_links_rec
def links(self):
    rgce = struct.pack('<BHHHHH', 0x3B, 1, 0, 1, 0, 1)
    dados = struct.pack('<HBBHHHBBBB', 0, 0, 5, len(rgce), 0, 0, 0, 0, 0, 0) + b'\x00DADOS' + rgce
    return orig(self) + struct.pack('<HH', 0x18, len(dados)) + dados
xlwt.Workbook._Workbook__all_links_rec = links
wb = xlwt.Workbook(encoding='utf-8')
wb.add_sheet('Capa').write(0, 0, 'capa')
ws = wb.add_sheet('Plan1')
ws.write(0, 0, 'COD'); ws.write(0, 1, 'QTDE'); ws.write(1, 0, 'A1'); ws.write(1, 1, 3)
ws.write(3, 2, xlwt.Formula("'Plan1'!A1"))
book = wb.get_biff_data()
assert len(book) < 4096
# A compound file of 512-byte sectors with the workbook in the mini stream:
# sector 0 FAT, 1 directory, 2 mini FAT, 3.. the mini stream.
E, F, FAT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
mini = book + b'\0' * (-len(book) % 64)
nmini = len(mini) // 64
cont = mini + b'\0' * (-len(mini) % 512)
ncont = len(cont) // 512
fat = [FAT, E, E] + [4 + i for i in range(ncont - 1)] + [E]
fat += [F] * (128 - len(fat))
minifat = [i + 1 for i in range(nmini - 1)] + [E]
minifat += [F] * (128 - len(minifat))
def entry(name, kind, child, start, size):
    n = name.encode('utf-16-le') + b'\0\0' if name else b''
    return (n.ljust(64, b'\0') + struct.pack('<HBBIII', len(n), kind, 1, F, F, child) + b'\0' * 36
            + struct.pack('<III', start, size, 0))
dirs = entry('Root Entry', 5, 1, 3, len(mini)) + entry('Workbook', 2, F, 0, len(book))
dirs += entry('', 0, F, 0, 0) * 2
header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
          + struct.pack('<IIIIIIIIII', 0, 1, 1, 0, 4096, 2, 1, E, 0, 0) + b'\xff' * (436 - 4))
header = header[:0x4C] + struct.pack('<I', 0) + header[0x50:]
assert len(header) == 512
open(sys.argv[1], 'wb').write(header + struct.pack('<128I', *fat) + dirs + struct.pack('<128I', *minifat) + cont)
