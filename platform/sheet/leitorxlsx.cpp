/*
 * Reads one sheet, or one named range of it, from the zip package of a .xlsx file. The workbook
 * part gives the sheets, names and date system, and its relationships give the path of each
 * sheet's part. The wanted cells are settled next; shared strings and style formats are loaded
 * before the sheet because its cells refer to both by index. The sheet is then streamed cell by
 * cell into rows keyed by number, which are finally laid out in order with the gaps filled.
 * Damaged XML in a part that is read fails the whole read.
 */
#include "platform/sheet/leitorxlsx.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <libxml/xmlreader.h>
#include <zip.h>

namespace nvx::sheet {

namespace {

const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A missing attribute arrives as null and becomes an empty string, which is what the callers test
// for.
QString qs(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// One XML part of the package, read straight from the archive as the parser asks.
class Parte {
public:
    // The reader keeps `this` for its callbacks, so the object must stay at one address while it
    // lives. A part that is not in the archive leaves `r_` null: proximo() then ends at once
    // without falhou(), so an optional part reads as empty, and a required one must be checked
    // with aberta().
    Parte(zip_t* z, const QString& nome)
    {
        arquivo_ = zip_fopen(z, nome.toUtf8().constData(), 0);
        if (!arquivo_)
            return;
        // No DTD loading, no entity substitution (no XML_PARSE_NOENT), no network.
        r_ = xmlReaderForIO(&Parte::le, nullptr, this, nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    }
    ~Parte()
    {
        // The reader goes first because it draws on the archive file, which it was given no
        // callback to close.
        if (r_)
            xmlFreeTextReader(r_);
        if (arquivo_)
            zip_fclose(arquivo_);
    }
    bool aberta() const { return r_ != nullptr; }
    // Needed after a loop over proximo(), whose false means either the end or an error.
    bool falhou() const { return falhou_; }

    // The next node; false at the end or on an error (then falhou()). A DOCTYPE
    // is an error: the parts of a workbook have none.
    bool proximo()
    {
        if (!r_ || falhou_)
            return false;
        const int k = xmlTextReaderRead(r_);
        // Entities are not substituted, so a reference to a declared one shows up as a node of its
        // own and is refused too. The failure is final: later calls return false without reading.
        if (k < 0 || xmlTextReaderNodeType(r_) == XML_READER_TYPE_DOCUMENT_TYPE
            || xmlTextReaderNodeType(r_) == XML_READER_TYPE_ENTITY_REFERENCE) {
            falhou_ = true;
            return false;
        }
        return k == 1;
    }
    bool abre(const char* nome) const
    {
        return xmlTextReaderNodeType(r_) == XML_READER_TYPE_ELEMENT && nomeLocal() == QLatin1String(nome);
    }
    bool fecha(const char* nome) const
    {
        return xmlTextReaderNodeType(r_) == XML_READER_TYPE_END_ELEMENT && nomeLocal() == QLatin1String(nome);
    }
    // An element written as <c/> produces no end node, so a loop that waits for one must ask this
    // first or it would run on into the elements after it.
    bool vazio() const { return xmlTextReaderIsEmptyElement(r_) == 1; }
    bool texto() const
    {
        const int t = xmlTextReaderNodeType(r_);
        // Text of blanks alone counts when the part marks it with xml:space="preserve"; the
        // indentation between elements does not.
        return t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || t == XML_READER_TYPE_CDATA;
    }
    QString valor() const { return qs(xmlTextReaderConstValue(r_)); }
    QString nomeLocal() const { return qs(xmlTextReaderConstLocalName(r_)); }
    QString atributo(const char* nome) const
    {
        // libxml2 returns a copy of the attribute that the caller must free.
        xmlChar* v = xmlTextReaderGetAttribute(r_, reinterpret_cast<const xmlChar*>(nome));
        const QString s = qs(v);
        xmlFree(v);
        return s;
    }
    QString atributoRel(const char* nome) const
    {
        xmlChar* v = xmlTextReaderGetAttributeNs(r_, reinterpret_cast<const xmlChar*>(nome),
                                                 reinterpret_cast<const xmlChar*>(kRelNs));
        const QString s = qs(v);
        xmlFree(v);
        return s;
    }
    // The text inside the current element up to its end tag named `fim`.
    QString textoAte(const char* fim)
    {
        // Leaves the reader on the end tag, so the caller's loop carries on after the element and
        // does not meet that tag itself. An error yields the text read so far; the caller has to
        // check falhou().
        QString s;
        if (vazio())
            return s;
        while (proximo() && !fecha(fim))
            if (texto())
                s += valor();
        return s;
    }

private:
    static int le(void* p, char* buf, int n)
    {
        const zip_int64_t k = zip_fread(static_cast<Parte*>(p)->arquivo_, buf, zip_uint64_t(n));
        // Zero tells the parser the data has ended, -1 that the read failed.
        return k < 0 ? -1 : int(k);
    }

    zip_file_t* arquivo_ = nullptr;
    xmlTextReaderPtr r_ = nullptr;
    bool falhou_ = false;
};

// Closes the archive without writing to it. It has to be declared before the parts, so that they
// are destroyed while the archive is still open.
struct FechaZip {
    zip_t* z;
    ~FechaZip()
    {
        if (z)
            zip_discard(z);
    }
};

// `caminho` stays empty until the relationships are read.
struct Planilha {
    QString nome;
    QString caminho;
};

struct NomeDefinido {
    QString nome;
    int planilhaLocal = -1; // -1: workbook scope
    QString referencia;
};

// Limits are 1-based and inclusive, and start as the full extent of a .xlsx sheet.
struct Area {
    QString planilha;
    int c1 = 1, r1 = 1, c2 = 16384, r2 = 1048576;
    bool inteira = true; // the whole sheet: the used range
};

// Archive entries have no leading slash or dot segments: "/xl/worksheets/sheet1.xml" loses its
// slash, and "xl/../a/b.xml" becomes "a/b.xml". A ".." at the root is ignored.
QString normaliza(QString caminho)
{
    QStringList partes;
    for (const QString& p : caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            partes.isEmpty() ? void() : partes.removeLast();
        else if (p != QLatin1String("."))
            partes << p;
    }
    return partes.join(QLatin1Char('/'));
}

// "Plan2!$A$1:$C$10", "'Minha planilha'!$A$1:$C$10", "Plan2!$A:$C" or "Plan2!$B$3".
bool leArea(const QString& referencia, Area& a)
{
    // The last "!" is the divider, since a quoted sheet name may contain one. A comma means
    // several areas, which are refused.
    const qsizetype ex = referencia.lastIndexOf(QLatin1Char('!'));
    if (ex <= 0 || referencia.contains(QLatin1Char(',')) || referencia.contains(QLatin1String("#REF")))
        return false;
    QString planilha = referencia.left(ex);
    // Inside the quotes an apostrophe is doubled: 'D''Agua' is the sheet D'Agua.
    if (planilha.startsWith(QLatin1Char('\'')) && planilha.endsWith(QLatin1Char('\'')) && planilha.size() >= 2)
        planilha = planilha.mid(1, planilha.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    const QStringList cantos = referencia.mid(ex + 1).split(QLatin1Char(':'));
    if (cantos.isEmpty() || cantos.size() > 2)
        return false;
    int c1, r1, c2, r2;
    if (!LeitorXlsx::referencia(cantos.first(), c1, r1))
        return false;
    if (cantos.size() == 2) {
        if (!LeitorXlsx::referencia(cantos.last(), c2, r2))
            return false;
    } else {
        c2 = c1;
        r2 = r1;
    }
    a.planilha = planilha;
    // Corners may come in any order: "$C$10:$A$1" becomes columns 1 to 3 and rows 1 to 10. Row 0
    // stands for a reference without rows, so "$A:$C" runs from row 1 to 1048576.
    a.c1 = std::min(c1, c2);
    a.c2 = std::max(c1, c2);
    a.r1 = r1 == 0 ? 1 : std::min(r1, r2);
    a.r2 = r2 == 0 ? 1048576 : std::max(r1, r2);
    a.inteira = false;
    return a.c1 >= 1;
}

} // namespace

// Gives 1-based numbers, with row 0 when the reference has a column only. Letters count in base 26
// without a zero: "AB" is 1 * 26 + 2 = 28, and "XFD" is 16384, the last column allowed.
bool LeitorXlsx::referencia(const QString& ref, int& coluna, int& linha)
{
    static const QRegularExpression forma(QStringLiteral("^\\$?([A-Za-z]{1,3})(?:\\$?([0-9]{1,7}))?$"));
    const QRegularExpressionMatch m = forma.match(ref.trimmed());
    if (!m.hasMatch())
        return false;
    coluna = 0;
    for (QChar c : m.captured(1).toUpper())
        coluna = coluna * 26 + (c.unicode() - 'A' + 1);
    linha = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    return coluna <= 16384;
}

bool LeitorXlsx::formatoData(int id, const QString& codigo)
{
    // Built-in date formats are known by number alone, as the styles part need not spell them out;
    // custom codes start at 164.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (id < 164 || codigo.isEmpty())
        return false;
    // Quoted texts, escaped characters and bracketed parts ([Red], [$-416]) say nothing.
    QString c = codigo;
    static const QRegularExpression ignorados(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."));
    // Without this the "d" in a code such as "dias" 0 would make a plain number a date.
    // "dd/mm/yyyy" keeps its letters and is one.
    c.remove(ignorados);
    static const QRegularExpression partesDeData(QStringLiteral("[dDmMyYhHsS]"));
    return c.contains(partesDeData);
}

QVariant LeitorXlsx::dataDoSerial(double serial, bool sistema1904)
{
    double dias = std::floor(serial);
    // The 1900 system counts a 29 February 1900 that never was.
    QDate base = sistema1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serials before that day need a base one day later: 59 gives 28 February 1900 from this base,
    // and 61 gives 1 March from the other.
    if (!sistema1904 && serial < 61)
        base = QDate(1899, 12, 31);
    const QDate data = base.addDays(qint64(dias));
    // Rounding to milliseconds absorbs the error of the fraction. 44197 gives the date 1 January
    // 2021, and 44197.75 gives 64800000 ms, so 18:00 of that day. A fraction that rounds up to a
    // full day moves on to the next.
    const qint64 ms = qint64(std::llround((serial - dias) * 86400000.0));
    if (ms == 0)
        return data;
    return QDateTime(data, QTime(0, 0)).addMSecs(ms);
}

bool LeitorXlsx::le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro)
{
    // Clears the rows and sets the reason together, so each failure can be a single return.
    auto falha = [&](const QString& motivo) {
        linhas.clear();
        erro = motivo;
        return false;
    };
    const QString danificada = u8("Planilha danificada ou em formato desconhecido: ") + arquivo;
    int codigo = 0;
    FechaZip f{zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo)};
    if (!f.z)
        return falha(danificada);

    // The workbook: sheets, defined names, date system.
    QList<Planilha> planilhas;
    // Runs parallel to `planilhas`: entry i is the relationship id of sheet i.
    QList<QString> idsPlanilhas;
    QList<NomeDefinido> nomes;
    bool sistema1904 = false;
    {
        Parte p(f.z, QStringLiteral("xl/workbook.xml"));
        if (!p.aberta())
            return falha(danificada);
        while (p.proximo()) {
            if (p.abre("workbookPr")) {
                const QString d = p.atributo("date1904");
                sistema1904 = d == QLatin1String("1") || d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (p.abre("sheet")) {
                planilhas.append({p.atributo("name"), QString()});
                idsPlanilhas.append(p.atributoRel("id"));
            } else if (p.abre("definedName")) {
                NomeDefinido n;
                n.nome = p.atributo("name");
                const QString local = p.atributo("localSheetId");
                // The attribute is absent on a name of workbook scope.
                n.planilhaLocal = local.isEmpty() ? -1 : local.toInt();
                n.referencia = p.textoAte("definedName").trimmed();
                nomes.append(n);
            }
        }
        if (p.falhou())
            return falha(danificada);
    }
    {
        QHash<QString, QString> alvos;
        Parte p(f.z, QStringLiteral("xl/_rels/workbook.xml.rels"));
        // If this part is absent, the paths stay empty and the search below ends in "not found".
        while (p.proximo())
            if (p.abre("Relationship")) {
                const QString alvo = p.atributo("Target");
                // A target with a leading slash counts from the package root, any other from
                // "xl/": "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                alvos.insert(p.atributo("Id"), alvo.startsWith(QLatin1Char('/')) ? normaliza(alvo)
                                                                              : normaliza(QStringLiteral("xl/") + alvo));
            }
        if (p.falhou())
            return falha(danificada);
        for (qsizetype i = 0; i < planilhas.size(); ++i)
            planilhas[i].caminho = alvos.value(idsPlanilhas[i]);
    }

    // Which cells: a defined name (workbook scope first), else a sheet.
    Area area;
    bool achou = false;
    QString procurado = intervalo.trimmed();
    // Pass 0 looks at workbook names, pass 1 at those local to a sheet.
    for (int escopo : {0, 1}) {
        for (const NomeDefinido& n : nomes)
            if (!achou && (escopo == 0) == (n.planilhaLocal < 0) && n.nome.compare(procurado, Qt::CaseInsensitive) == 0) {
                // A name that exists but is no single area fails here, rather than falling through
                // to a sheet of the same name.
                if (!leArea(n.referencia, area))
                    return falha(LeitorPlanilha::intervaloNaoEncontrado(intervalo, arquivo));
                achou = true;
            }
    }
    if (!achou) {
        if (procurado.endsWith(QLatin1Char('$')))
            procurado.chop(1);
        // An empty request takes the first sheet. `area.inteira` stays true on this path, which
        // later trims the result to the used cells.
        for (const Planilha& pl : planilhas)
            if (!achou && (procurado.isEmpty() || pl.nome.compare(procurado, Qt::CaseInsensitive) == 0)) {
                area.planilha = pl.nome;
                achou = true;
            }
    }
    QString caminho;
    // A range may name a sheet that is not in the workbook; the path then stays empty and the
    // request counts as not found.
    for (const Planilha& pl : planilhas)
        if (achou && caminho.isEmpty() && pl.nome.compare(area.planilha, Qt::CaseInsensitive) == 0)
            caminho = pl.caminho;
    if (!achou || caminho.isEmpty())
        return falha(LeitorPlanilha::intervaloNaoEncontrado(intervalo, arquivo));

    // Shared strings and the date formats of the cell styles.
    QStringList compartilhadas;
    {
        Parte p(f.z, QStringLiteral("xl/sharedStrings.xml"));
        // A string may be split into several formatted runs, whose texts are joined. Phonetic
        // guides (rPh) are left out, as they are not part of the cell's text.
        QString atual;
        bool fonetica = false;
        while (p.proximo()) {
            if (p.abre("si"))
                atual.clear();
            else if (p.abre("rPh"))
                fonetica = !p.vazio();
            else if (p.fecha("rPh"))
                fonetica = false;
            else if (p.abre("t") && !fonetica)
                atual += p.textoAte("t");
            else if (p.fecha("si"))
                compartilhadas.append(atual);
        }
        if (p.falhou())
            return falha(danificada);
    }
    QList<bool> estiloData;
    {
        QHash<int, QString> formatos;
        Parte p(f.z, QStringLiteral("xl/styles.xml"));
        // The same xf element also occurs in cellStyleXfs. Cells index the cellXfs list, so
        // entries from the other would shift the positions.
        bool emCellXfs = false;
        while (p.proximo()) {
            if (p.abre("numFmt"))
                formatos.insert(p.atributo("numFmtId").toInt(), p.atributo("formatCode"));
            else if (p.abre("cellXfs"))
                emCellXfs = true;
            else if (p.fecha("cellXfs"))
                emCellXfs = false;
            else if (emCellXfs && p.abre("xf")) {
                const int id = p.atributo("numFmtId").toInt();
                estiloData.append(formatoData(id, formatos.value(id)));
            }
        }
        if (p.falhou())
            return falha(danificada);
    }

    // The sheet, cell by cell.
    Parte p(f.z, caminho);
    if (!p.aberta())
        return falha(danificada);
    // Row and cell references are optional in the format. Without them the position counts on from
    // the previous one: a cell with no reference after "D5" is column 5.
    int linhaAtual = 0, colunaAtual = 0;
    int menorLinha = INT_MAX, menorColuna = INT_MAX;
    QHash<int, LinhaPlanilha> porLinha;
    int maiorLinha = 0;
    while (p.proximo()) {
        if (p.abre("row")) {
            const int r = p.atributo("r").toInt();
            linhaAtual = r > 0 ? r : linhaAtual + 1;
            colunaAtual = 0;
            continue;
        }
        if (!p.abre("c"))
            continue;
        int c = colunaAtual + 1, r = linhaAtual;
        const QString ref = p.atributo("r");
        if (!ref.isEmpty() && (!referencia(ref, c, r) || r == 0))
            return falha(danificada);
        colunaAtual = c;
        const QString tipo = p.atributo("t");
        const int estilo = p.atributo("s").toInt();
        QString v, inline_;
        bool temV = false;
        // The value sits in v, inline text in one or more t elements; other content, such as a
        // formula, is passed over.
        if (!p.vazio())
            while (p.proximo() && !p.fecha("c")) {
                if (p.abre("v")) {
                    v = p.textoAte("v");
                    temV = true;
                } else if (p.abre("t")) {
                    inline_ += p.textoAte("t");
                }
            }
        if (p.falhou())
            break;
        // Tested after the content is read, so the reader is already past the cell when it is
        // skipped.
        if (r < area.r1 || r > area.r2 || c < area.c1 || c > area.c2)
            continue;
        QVariant valor;
        if (tipo == QLatin1String("inlineStr")) {
            valor = inline_;
        } else if (!temV) {
            // A cell with only a style has no value and stays empty.
            continue;
        } else if (tipo == QLatin1String("s")) {
            bool ok = false;
            const int i = v.toInt(&ok);
            // A shared string is stored as its index, so one outside the table means a damaged
            // file.
            if (!ok || i < 0 || i >= compartilhadas.size())
                return falha(danificada);
            valor = compartilhadas.at(i);
        } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
            valor = v;
        } else if (tipo == QLatin1String("b")) {
            valor = v == QLatin1String("1");
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                return falha(danificada);
            // A serial date is stored like any other number, so only the cell's style tells them
            // apart. A style outside the list leaves a plain number.
            valor = estilo >= 0 && estilo < estiloData.size() && estiloData.at(estilo) ? dataDoSerial(d, sistema1904)
                                                                                      : QVariant(d);
        }
        // Empty text counts as an empty cell, so it does not stretch the used range.
        if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
            continue;
        LinhaPlanilha& linha = porLinha[r];
        // Columns are stored relative to the range: column 4 in a range that starts at 2 goes to
        // index 2, with nulls filled in before it.
        const int col = c - area.c1;
        while (linha.size() <= col)
            linha.append(QVariant());
        linha[col] = valor;
        menorLinha = std::min(menorLinha, r);
        menorColuna = std::min(menorColuna, c);
        maiorLinha = std::max(maiorLinha, r);
    }
    if (p.falhou())
        return falha(danificada);

    // A whole sheet starts at its first used row and column; a range at its corner.
    const int primeiraLinha = area.inteira ? (maiorLinha ? menorLinha : 1) : area.r1;
    // If the first used column of a whole sheet is 3, the two before it are cut from the rows.
    // With no used cell there is nothing to cut.
    const int cortaColunas = area.inteira && maiorLinha ? menorColuna - 1 : 0;
    linhas.clear();
    // A row number without cells gives an empty row, which keeps the later rows in place. With no
    // cells at all `maiorLinha` is 0 and the result is empty, yet still a success.
    for (int r = primeiraLinha; r <= maiorLinha; ++r) {
        LinhaPlanilha l = porLinha.value(r);
        // A row without cells is shorter than the cut, so the start is held to its size.
        if (cortaColunas)
            l = l.mid(std::min<qsizetype>(cortaColunas, l.size()));
        linhas.append(l);
    }
    return true;
}

} // namespace nvx::sheet
