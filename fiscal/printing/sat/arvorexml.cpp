/*
 * Flattens an XML text into one vector of elements in document order, each knowing the index just
 * past its last descendant. A group is therefore an index and its contents one contiguous range,
 * so lookups are forward scans bounded by Faixa. The typed reads all take their text from Texto
 * and differ in how they treat bad values: numbers fall back to zero, dates and times raise. An
 * index is meaningful only until the next Carregar, which refills the vectors.
 */
#include "fiscal/printing/sat/arvorexml.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tleitor.h"

#include <QXmlStreamReader>

namespace nvx::cfe {

bool TArvoreXML::Carregar(const QString& texto, qint64* linha)
{
    nos_.clear();
    atributos_.clear();
    // Room for every element at once: a tag is at least "<" and ">".
    nos_.reserve(std::size_t(texto.count(QLatin1Char('<'))) / 2 + 1);
    QXmlStreamReader r(texto);
    std::vector<int> abertos;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            abertos.push_back(int(nos_.size()));
            // fim stays 0 until the end tag arrives. For <a><b/><c/></a> the elements get indices
            // 0, 1 and 2 and fim 3, 2 and 3, so the inside of a is [1, 3).
            No& no = nos_.emplace_back(No{r.name().toString(), QString(), 0, -1});
            if (!r.attributes().isEmpty()) {
                no.atributos = int(atributos_.size());
                atributos_.push_back(r.attributes());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            nos_[std::size_t(abertos.back())].fim = int(nos_.size());
            abertos.pop_back();
            break;
        // One text may arrive in several pieces, so each is appended. Once a child is stored, the
        // open element is no longer the last one and the test drops the rest of its text.
        case QXmlStreamReader::Characters:
            // Only the text before the first child counts: fields hold no children.
            if (!abertos.empty() && abertos.back() == int(nos_.size()) - 1)
                nos_.back().texto += r.text();
            break;
        default: break;
        }
    }
    // A failed parse discards the elements already read, so no half-loaded tree can be searched.
    if (r.hasError() || nos_.empty()) {
        if (linha)
            *linha = qMax<qint64>(1, r.lineNumber());
        nos_.clear();
        return false;
    }
    return true;
}

QString TArvoreXML::Raiz() const
{
    return nos_.empty() ? QString() : nos_.front().nome;
}

void TArvoreXML::Faixa(int dentro, int& inicio, int& fim) const
{
    // Documento is negative too, so it must be tested before the general negative case, which
    // gives Ausente an empty range.
    if (dentro == Documento) {
        inicio = 0;
        fim = int(nos_.size());
    } else if (dentro < 0) {
        inicio = fim = 0;
    } else {
        inicio = dentro + 1;
        fim = nos_[std::size_t(dentro)].fim;
    }
}

// Searches at any depth, not just among direct children. n goes down only on a name match, so the
// scan stops at the n-th one.
int TArvoreXML::Grupo(int dentro, QStringView nome, int n) const
{
    int i, fim;
    Faixa(dentro, i, fim);
    for (; i < fim; ++i)
        if (nos_[std::size_t(i)].nome == nome && --n == 0)
            return i;
    return Ausente;
}

std::vector<int> TArvoreXML::Grupos(int dentro, QStringView nome) const
{
    std::vector<int> achados;
    int i, fim;
    Faixa(dentro, i, fim);
    for (; i < fim; ++i)
        if (nos_[std::size_t(i)].nome == nome)
            achados.push_back(i);
    return achados;
}

// The first match in document order wins even when its text is empty; a later filled one is not
// looked at.
QString TArvoreXML::Texto(int grupo, QStringView nome) const
{
    if (grupo == Ausente)
        return {};
    int i, fim;
    Faixa(grupo, i, fim);
    for (; i < fim; ++i)
        if (nos_[std::size_t(i)].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return nos_[std::size_t(i)].texto.trimmed();
    return {};
}

QString TArvoreXML::Atributo(int grupo, QStringView nome) const
{
    if (grupo < 0 || nos_[std::size_t(grupo)].atributos < 0)
        return {};
    const QXmlStreamAttributes& a = atributos_[std::size_t(nos_[std::size_t(grupo)].atributos)];
    return a.value(nome.toString()).toString().trimmed();
}

// A sign, a separator or a letter makes the whole value 0, as in "-5" or "12a"; so does a number
// too large for int.
int TArvoreXML::Inteiro(int grupo, QStringView nome) const
{
    const QString t = Texto(grupo, nome);
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return 0;
    return t.toInt();
}

Currency TArvoreXML::Decimal(int grupo, QStringView nome) const
{
    return Currency::fromDouble(Real(grupo, nome));
}

double TArvoreXML::Real(int grupo, QStringView nome) const
{
    return nfe::LerDecimalXML(Texto(grupo, nome));
}

namespace {

[[noreturn]] void erroDataHora(QStringView tag, const QString& t, const char* oQue)
{
    throw nfe::EConvertError(QString::fromUtf8("%1 inválida na tag <%2>: \"%3\"")
                                 .arg(QString::fromUtf8(oQue), tag.toString(), t));
}

// Splits t into numbers of the widths in `partes` (4 2 2 or 2 2 2), which
// must fill it exactly with digits; false otherwise.
bool partesDataHora(const QString& t, int (&partes)[3])
{
    if (t.size() != (partes[0] == 4 ? 8 : 6))
        return false;
    int inicio = 0;
    for (int& p : partes) {
        // The width is replaced by the number read, so it is saved first: "142530" with {2, 2, 2}
        // becomes {14, 25, 30}.
        const int n = p;
        for (QChar c : QStringView(t).mid(inicio, n))
            if (c < u'0' || c > u'9')
                return false;
        p = QStringView(t).mid(inicio, n).toInt();
        inicio += n;
    }
    return true;
}

} // namespace

nfe::TDateTime TArvoreXML::Data(int grupo, QStringView nome) const
{
    const QString t = Texto(grupo, nome);
    if (t.isEmpty())
        return {};
    int p[3] = {4, 2, 2};
    // Eight digits that form no real day, such as month 13, end in the same error as malformed
    // text.
    const QDate d = partesDataHora(t, p) ? QDate(p[0], p[1], p[2]) : QDate();
    if (!d.isValid())
        erroDataHora(nome, t, "Data");
    return nfe::TDateTime::fromDate(d);
}

nfe::TDateTime TArvoreXML::Hora(int grupo, QStringView nome) const
{
    const QString t = Texto(grupo, nome);
    if (t.isEmpty())
        return {};
    int p[3] = {2, 2, 2};
    const QTime h = partesDataHora(t, p) ? QTime(p[0], p[1], p[2]) : QTime();
    if (!h.isValid())
        erroDataHora(nome, t, "Hora");
    // This date is day zero of TDateTime, so the value holds nothing but the time of day.
    return nfe::TDateTime::fromDate(QDate(1899, 12, 30), h);
}

} // namespace nvx::cfe
