/*
 * Reads one sheet, or one named area of it, from a .xls file. libfreexl supplies the sheets and
 * cells, while the defined names come from a second pass over the raw file: the workbook stream is
 * pulled out of the compound file and its records are scanned for the name. A name found there
 * gives both the sheet and the limits of the cells; otherwise the text is tried as a sheet name
 * with limits that cover the whole sheet.
 */
#include "platform/sheet/leitorxls.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>
#include <vector>

namespace nvx::sheet {

namespace {

// Closes the handle on whichever return leaves the reader.
struct FechaXls {
    const void* h = nullptr;
    ~FechaXls()
    {
        if (h)
            freexl_close(h);
    }
};

// Integers become double, so a caller meets one numeric type. libfreexl hands dates over as text,
// which is parsed back here; cell types not listed give a null value.
QVariant valor(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

// ---- Defined names, which libfreexl does not read: the workbook stream is taken
// out of the compound file and its NAME records are read for a single area of
// one sheet. Anything else (several areas, formulas, external books) is not a
// range this reader resolves.

quint16 u16(const QByteArray& b, qsizetype i)
{
    // Little-endian: bytes 34 12 give 0x1234. A read outside the data gives all ones instead of
    // failing, a value the callers' range checks on sector and sheet numbers turn away.
    if (i < 0 || i + 2 > b.size())
        return 0xFFFFu;
    return quint16(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8);
}

quint32 u32(const QByteArray& b, qsizetype i)
{
    if (i < 0 || i + 4 > b.size())
        return 0xFFFFFFFFu;
    return quint32(u16(b, i)) | quint32(u16(b, i + 2)) << 16;
}

// The "Workbook" (or "Book") stream of an OLE compound file; empty when unreadable.
QByteArray fluxoWorkbook(const QByteArray& f)
{
    if (!f.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")) || f.size() < 512)
        return {};
    // The header stores sizes as powers of two: 9 means 512 bytes, 6 means 64.
    const qsizetype setor = qsizetype(1) << u16(f, 0x1E);
    const qsizetype miniSetor = qsizetype(1) << u16(f, 0x20);
    if (setor < 512 || setor > 65536 || miniSetor > setor)
        return {};
    const quint32 limiteMini = u32(f, 0x38);
    // The added one admits a last sector that is only partly there: 5000 bytes with sectors of 512
    // give 4488 / 512 + 1 = 9.
    const qsizetype nSetores = (f.size() - setor) / setor + 1;
    // The header fills the first sector's space, so with 512-byte sectors id 0 is at 512 and id 3
    // at 2048.
    auto deslocamento = [&](quint32 id) { return qsizetype(id + 1) * setor; };

    // The FAT: its sector list in the header, then along the DIFAT chain.
    std::vector<quint32> setoresFat;
    // Unused entries hold a number beyond the sector count and drop out here.
    for (int i = 0; i < 109; ++i)
        if (const quint32 id = u32(f, 0x4C + 4 * i); id < quint32(nSetores))
            setoresFat.push_back(id);
    quint32 difat = u32(f, 0x44);
    // The step count ends a chain that loops back on itself. The last four bytes of a sector link
    // to the next one, so 512 bytes hold 127 ids and a link.
    for (int passo = 0; difat < quint32(nSetores) && passo < nSetores; ++passo) {
        for (qsizetype i = 0; i < setor / 4 - 1; ++i)
            if (const quint32 id = u32(f, deslocamento(difat) + 4 * i); id < quint32(nSetores))
                setoresFat.push_back(id);
        difat = u32(f, deslocamento(difat) + setor - 4);
    }
    // Joined in list order, so that fat[id] is the sector that follows sector id.
    std::vector<quint32> fat;
    for (quint32 s : setoresFat)
        for (qsizetype i = 0; i < setor / 4; ++i)
            fat.push_back(u32(f, deslocamento(s) + 4 * i));
    // Collects a chain of sectors. The end mark is larger than any valid id and stops it, as does
    // an id outside the file; the step limit stops a loop.
    auto cadeia = [&](quint32 inicio) {
        QByteArray out;
        for (qsizetype passo = 0; inicio < fat.size() && inicio < quint32(nSetores) && passo < nSetores; ++passo) {
            out += f.mid(deslocamento(inicio), setor);
            inicio = fat[inicio];
        }
        return out;
    };

    const QByteArray dir = cadeia(u32(f, 0x30));
    QByteArray mini;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int tipo = static_cast<unsigned char>(dir[e + 0x42]);
        const quint32 inicio = u32(dir, e + 0x74), tamanho = u32(dir, e + 0x78);
        // The root entry comes first in a compound file and holds the mini stream, so `mini` is
        // filled before the workbook entry needs it.
        if (tipo == 5) {
            mini = cadeia(inicio).left(tamanho);
            continue;
        }
        // The stored length is in bytes and includes the terminator: "Workbook" has 18, and 18 / 2
        // - 1 = 8 characters.
        const int bytesNome = std::min<int>(u16(dir, e + 0x40), 64);
        const QString nome = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e),
                                                std::max(0, bytesNome / 2 - 1));
        if (tipo != 2 || (nome != QLatin1String("Workbook") && nome != QLatin1String("Book")))
            continue;
        // The chain comes in whole sectors; cutting to the stored size drops the padding.
        if (tamanho >= limiteMini)
            return cadeia(inicio).left(tamanho);
        // A small stream lives in the mini stream, chained by the mini FAT.
        const QByteArray miniFat = cadeia(u32(f, 0x3C));
        QByteArray out;
        quint32 id = inicio;
        for (qsizetype passo = 0; id < quint32(miniFat.size() / 4) && passo < miniFat.size() / 4; ++passo) {
            out += mini.mid(qsizetype(id) * miniSetor, miniSetor);
            id = u32(miniFat, qsizetype(id) * 4);
        }
        return out.left(tamanho);
    }
    return {};
}

struct AreaNomeada {
    QString planilha;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0; // 0-based, inclusive
};

// The single-area defined name `nome` of the workbook stream (workbook scope
// first, then a sheet's); false when there is none that resolves.
bool areaNomeada(const QByteArray& w, const QString& nome, AreaNomeada& area)
{
    // Sheets in record order. An area points to an entry of `primeiraDoRef`, which in turn holds
    // an index into this list.
    QStringList planilhas;
    std::vector<quint16> primeiraDoRef;
    struct Nome {
        QString nome;
        int escopo;
        QByteArray rgce;
    };
    std::vector<Nome> nomes;
    // Reads `n` characters from the flag byte at `i`: bit 0 set means two bytes each, clear means
    // one. Text that would pass `fim` comes back empty.
    auto texto = [&](qsizetype i, int n, qsizetype fim) {
        if (i >= fim)
            return QString();
        const bool largo = w[i] & 1;
        ++i;
        if (largo)
            return i + 2 * n <= fim ? QString::fromUtf16(reinterpret_cast<const char16_t*>(w.constData() + i), n) : QString();
        return i + n <= fim ? QString::fromLatin1(w.constData() + i, n) : QString();
    };
    // Each record is a two-byte id, a two-byte length and its data. One that overruns the stream
    // ends the scan, and what was gathered so far is still used.
    for (qsizetype i = 0; i + 4 <= w.size();) {
        const quint16 id = u16(w, i), n = u16(w, i + 2);
        const qsizetype d = i + 4, fim = d + n;
        if (fim > w.size())
            break;
        if (id == 0x000A) // the end of the workbook globals
            break;
        if (id == 0x0085 && n >= 8) {
            planilhas << texto(d + 7, static_cast<unsigned char>(w[d + 6]), fim);
        } else if (id == 0x0017 && n >= 2) {
            // Entries take six bytes after the count, and the second value of each is its first
            // sheet: for k = 1 it is at d + 10.
            const int refs = u16(w, d);
            for (int k = 0; k < refs && d + 2 + 6 * k + 6 <= fim; ++k)
                primeiraDoRef.push_back(u16(w, d + 2 + 6 * k + 2));
        } else if (id == 0x0018 && n >= 15) {
            const int cch = static_cast<unsigned char>(w[d + 3]);
            const int cce = u16(w, d + 4);
            const int escopo = u16(w, d + 8);
            const bool largo = w[d + 14] & 1;
            const QString texto_ = texto(d + 14, cch, fim);
            // The formula follows the name directly: for "DADOS" in single bytes it starts at d +
            // 20, in double bytes at d + 25.
            const qsizetype formula = d + 15 + (largo ? 2 * cch : cch);
            if (!(u16(w, d) & 0x20) && formula + cce <= fim) // built-in names are not ranges of the user
                nomes.push_back({texto_, escopo, w.mid(formula, cce)});
        }
        i = fim;
    }
    for (bool global : {true, false})
        for (const Nome& n : nomes) {
            if ((n.escopo == 0) != global || n.nome.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray& f = n.rgce;
            // The mask removes the operand class, so 0x3B and 0x5B both become 0x1B. The exact
            // size checks below make the area the whole formula, which rules out unions and
            // calculations.
            const auto token = f.isEmpty() ? 0 : static_cast<unsigned char>(f[0]) & 0x1F;
            quint16 ixti, r1, r2, c1, c2;
            if (token == 0x1B && f.size() == 11) { // tArea3d
                // The top two bits of a column are flags for relative references: 0xC002 is column
                // 2.
                ixti = u16(f, 1), r1 = u16(f, 3), r2 = u16(f, 5), c1 = u16(f, 7) & 0x3FFF, c2 = u16(f, 9) & 0x3FFF;
            } else if (token == 0x1A && f.size() == 7) { // tRef3d
                ixti = u16(f, 1), r1 = r2 = u16(f, 3), c1 = c2 = u16(f, 5) & 0x3FFF;
            } else {
                // A matching name that is no single area ends the search, without trying a
                // namesake in another scope.
                return false;
            }
            if (ixti >= primeiraDoRef.size() || primeiraDoRef[ixti] >= planilhas.size())
                return false;
            area = {planilhas.at(primeiraDoRef[ixti]), std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2)};
            return true;
        }
    return false;
}

} // namespace

bool LeitorXls::le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro)
{
    FechaXls f;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &f.h) != FREEXL_OK) {
        erro = u8("Não foi possível ler a planilha ") + arquivo;
        return false;
    }
    unsigned int planilhas = 0;
    freexl_get_info(f.h, FREEXL_BIFF_SHEET_COUNT, &planilhas);
    QString procurado = intervalo.trimmed();
    // The full extent of a .xls sheet. `areaNomeada` writes to it only when it succeeds, so a
    // plain sheet name keeps these limits.
    AreaNomeada area{QString(), 0, 65535, 0, 255};
    if (!procurado.isEmpty()) {
        QFile bruto(arquivo);
        // A file of 256 MB or more is not loaded for its names; the text is then tried only as a
        // sheet.
        if (bruto.open(QIODevice::ReadOnly) && bruto.size() < 256LL * 1024 * 1024
            && areaNomeada(fluxoWorkbook(bruto.readAll()), procurado, area))
            procurado = area.planilha;
    }
    if (procurado.endsWith(QLatin1Char('$')))
        procurado.chop(1);
    int escolhida = -1;
    for (unsigned int i = 0; i < planilhas && escolhida < 0; ++i) {
        const char* nome = nullptr;
        if (freexl_get_worksheet_name(f.h, static_cast<unsigned short>(i), &nome) == FREEXL_OK
            && (procurado.isEmpty() || QString::fromUtf8(nome).compare(procurado, Qt::CaseInsensitive) == 0))
            escolhida = int(i);
    }
    if (escolhida < 0) {
        erro = LeitorPlanilha::intervaloNaoEncontrado(intervalo, arquivo);
        return false;
    }
    unsigned int nlinhas = 0;
    unsigned short ncolunas = 0;
    if (freexl_select_active_worksheet(f.h, static_cast<unsigned short>(escolhida)) != FREEXL_OK
        || freexl_worksheet_dimensions(f.h, &nlinhas, &ncolunas) != FREEXL_OK) {
        erro = u8("Não foi possível ler a planilha ") + arquivo;
        return false;
    }
    // The limits are cut to the used cells: rows 0 to 9 of a sheet with 4 used rows give 4 rows.
    // An area wholly below them gives no rows and still succeeds.
    for (unsigned int r = unsigned(area.r1); r < nlinhas && r <= unsigned(area.r2); ++r) {
        LinhaPlanilha linha;
        for (unsigned short c = static_cast<unsigned short>(area.c1); c < ncolunas && c <= area.c2; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(f.h, r, c, &v) != FREEXL_OK) {
                // Rows already gathered are dropped, so a failure never hands back part of a
                // sheet.
                linhas.clear();
                erro = u8("Não foi possível ler a planilha ") + arquivo;
                return false;
            }
            linha.append(valor(v));
        }
        linhas.append(linha);
    }
    return true;
}

} // namespace nvx::sheet
