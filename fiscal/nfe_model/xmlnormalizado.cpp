#include "fiscal/nfe_model/xmlnormalizado.h"

#include "fiscal/nfe_model/envdfeexception.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace nvx::nfe {

namespace {

// Where the markup item that starts at `i` ends (just past it); -1 when the
// text ends first. `abre` and `fecha` tell an opening tag from a closing one.
qsizetype fimDaMarcacao(const QString& t, qsizetype i, bool& abre, bool& fecha)
{
    abre = fecha = false;
    const QStringView resto = QStringView(t).sliced(i);
    auto ate = [&](QStringView fim, qsizetype de) {
        const qsizetype p = t.indexOf(fim, i + de);
        return p < 0 ? -1 : p + fim.size();
    };
    if (resto.startsWith(u"<!--"))
        return ate(u"-->", 4);
    if (resto.startsWith(u"<![CDATA["))
        return ate(u"]]>", 9);
    if (resto.startsWith(u"<?"))
        return ate(u"?>", 2);
    if (resto.startsWith(u"<!"))
        return ate(u">", 2);
    QChar aspa;
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        const QChar c = t[j];
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspa = c;
        } else if (c == u'>') {
            fecha = t[i + 1] == u'/';
            abre = !fecha && t[j - 1] != u'/';
            return j + 1;
        }
    }
    return -1;
}

// The prolog and the first element of the text, with the CR characters of
// its texts written as references (the parser would turn CR LF into LF);
// what follows that element is left out. A text whose first element does not
// close is given whole, for the parser to say where it stops.
QString primeiroElemento(const QString& t)
{
    QString r;
    r.reserve(t.size() + 64);
    int nivel = 0;
    bool raiz = false;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c != u'<') {
            if (c == u'\r' && nivel > 0)
                r += u"&#13;";
            else
                r += c;
            ++i;
            continue;
        }
        bool abre = false, fecha = false;
        const qsizetype fim = fimDaMarcacao(t, i, abre, fecha);
        if (fim < 0) {
            r += QStringView(t).sliced(i);
            break;
        }
        r += QStringView(t).sliced(i, fim - i);
        i = fim;
        if (abre)
            ++nivel;
        else if (fecha)
            --nivel;
        const bool elemento = abre || fecha || (t[fim - 2] == u'/' && t[fim - 1] == u'>' && !r.endsWith(u"?>"));
        raiz = raiz || elemento;
        if (raiz && nivel <= 0)
            break;
    }
    return r;
}

QString utf8(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

void escapar(QString& s, const QString& texto, bool atributo)
{
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&': s += u"&amp;"; break;
        case u'<': s += u"&lt;"; break;
        case u'>': s += u"&gt;"; break;
        case u'"':
            if (atributo) {
                s += u"&quot;";
                break;
            }
            [[fallthrough]];
        default: s += c;
        }
    }
}

void escrever(const xmlNode* no, QString& s)
{
    for (; no; no = no->next) {
        if (no->type == XML_TEXT_NODE || no->type == XML_CDATA_SECTION_NODE) {
            escapar(s, utf8(no->content), false);
            continue;
        }
        if (no->type != XML_ELEMENT_NODE)
            continue;
        const QString nome = utf8(no->name);
        s += u'<';
        s += nome;
        for (const xmlAttr* a = no->properties; a; a = a->next) {
            s += u' ';
            s += utf8(a->name);
            s += u"=\"";
            std::unique_ptr<xmlChar, void (*)(void*)> valor(xmlNodeListGetString(no->doc, a->children, 1),
                                                            xmlFree);
            escapar(s, utf8(valor.get()), true);
            s += u'"';
        }
        if (!no->children) {
            s += u"/>";
            continue;
        }
        s += u'>';
        escrever(no->children, s);
        s += u"</";
        s += nome;
        s += u'>';
    }
}

} // namespace

QString XMLNormalizado(const QString& texto)
{
    const QByteArray bytes = primeiroElemento(texto).toUtf8();
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt)
        throw std::bad_alloc();
    // Entities are not expanded and nothing is loaded: the text is read as it is.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), "nfe.xml", "UTF-8", opcoes), xmlFreeDoc);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* erro = xmlCtxtGetLastError(ctxt.get());
        throw EXMLIncompleto(erro && erro->line > 0 ? QString::fromUtf8(" (linha %1)").arg(erro->line) : QString());
    }
    if (doc->intSubset || doc->extSubset)
        throw ENvNFeException(QString::fromUtf8("XML da NF-e com declaração de DTD não é aceito"));
    QString r;
    r.reserve(texto.size());
    escrever(xmlDocGetRootElement(doc.get()), r);
    return r;
}

} // namespace nvx::nfe
