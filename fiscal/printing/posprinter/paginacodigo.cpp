/*
 * Converts Windows-1252 bytes to the printer's code page and turns code page bytes back into text.
 * The DOS pages go through lookup tables built by iconv on first use and then kept, so later
 * conversions are one array access per byte. UTF-8 and Windows-1252 need no table, and pcNone
 * reduces the text to plain ASCII.
 */
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "platform/base/windows1252.h"

#include <array>
#include <iconv.h>
#include <mutex>

namespace nvx::posprinter {

namespace {

const char* nomeIconv(TNvPosPaginaCodigo p)
{
    switch (p) {
    case pc437: return "IBM437";
    case pc850: return "IBM850";
    case pc852: return "IBM852";
    case pc860: return "IBM860";
    default: return nullptr;
    }
}

// The 256 bytes of Windows-1252 in a DOS code page, and back; built once through iconv.
struct Tabela {
    std::array<char, 256> de1252{};
    std::array<char16_t, 256> paraUnicode{};
};

Tabela montaTabela(const char* nome)
{
    Tabela t;
    iconv_t ida = iconv_open(nome, "CP1252");
    iconv_t volta = iconv_open("UTF-16LE", nome);
    for (int b = 0; b < 256; ++b) {
        // The question mark stays wherever iconv gives no single-character result, or for the
        // whole table when the conversion cannot be opened.
        t.de1252[b] = '?';
        t.paraUnicode[b] = u'?';
        char in = char(b);
        char out[4];
        char* pin = &in;
        char* pout = out;
        size_t nin = 1, nout = sizeof out;
        if (ida != iconv_t(-1) && iconv(ida, &pin, &nin, &pout, &nout) != size_t(-1) && pout - out == 1)
            t.de1252[b] = out[0];
        in = char(b);
        // iconv moves the pointers and lowers the counts, so all of them are set again before the
        // second conversion.
        pin = &in;
        pout = out;
        nin = 1;
        nout = sizeof out;
        if (volta != iconv_t(-1) && iconv(volta, &pin, &nin, &pout, &nout) != size_t(-1) && pout - out == 2)
            t.paraUnicode[b] = char16_t(uchar(out[0]) | uchar(out[1]) << 8);
    }
    if (ida != iconv_t(-1))
        iconv_close(ida);
    if (volta != iconv_t(-1))
        iconv_close(volta);
    return t;
}

const Tabela& tabela(TNvPosPaginaCodigo p)
{
    static std::array<Tabela, 7> tabelas;
    static std::array<std::once_flag, 7> feitas;
    // call_once lets threads that need the same page at once share a single build. The enum value
    // is the index, so a page passed here must be below 7.
    std::call_once(feitas[p], [p] { tabelas[p] = montaTabela(nomeIconv(p)); });
    return tabelas[p];
}

// Accented Latin-1 letters without their accents (192..255).
constexpr char semAcento[] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"
                             "aaaaaaaceeeeiiiionooooo/0uuuuyby";

} // namespace

QByteArray converteDe1252(const QByteArray& ansi, TNvPosPaginaCodigo pagina)
{
    switch (pagina) {
    case pc1252:
        return ansi;
    case pcUTF8:
        return fromWindows1252(ansi).toUtf8();
    case pcNone: {
        QByteArray out = ansi;
        for (char& c : out) {
            const uchar b = uchar(c);
            // Byte 201, É, gives index 9 and becomes E. Below 192 only printable ASCII and bytes
            // 8, 10 and 13 survive; the rest turn into blanks, so the length never changes.
            if (b >= 192)
                c = semAcento[b - 192];
            else if (!(b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126)))
                c = ' ';
        }
        return out;
    }
    default: {
        const Tabela& t = tabela(pagina);
        QByteArray out = ansi;
        for (char& c : out)
            c = t.de1252[uchar(c)];
        return out;
    }
    }
}

QString textoDaPagina(const QByteArray& bytes, TNvPosPaginaCodigo pagina)
{
    switch (pagina) {
    case pcUTF8:
        return QString::fromUtf8(bytes);
    case pc437:
    case pc850:
    case pc852:
    case pc860: {
        const Tabela& t = tabela(pagina);
        QString s;
        for (char b : bytes)
            s += QChar(t.paraUnicode[uchar(b)]);
        return s;
    }
    // Text for pcNone is read as Windows-1252, just like pc1252.
    default:
        return fromWindows1252(bytes);
    }
}

} // namespace nvx::posprinter
