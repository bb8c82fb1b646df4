/*
 * Checks XML against XSD files with libxml2 and collects the problems as text lines. Both entry
 * points first install the local-only loader, then take the compiled schema from a shared cache,
 * and validate with a context made for that call. The loader must be in place before a schema is
 * compiled, since includes are resolved during compilation. ValidarXSD parses the text itself,
 * while ValidarElementoXSD works on a tree the caller owns.
 */
#include "fiscal/nfe_model/validadorxsd.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

namespace {

xmlExternalEntityLoader carregadorPadrao = nullptr;

// Schema includes and imports are read from local files only: any address
// with a scheme other than file (http, ftp) is refused, so a schema or a
// document can never make the program reach the network.
xmlParserInputPtr carregadorLocal(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    const QByteArray u(url ? url : "");
    if (u.contains("://") && !u.startsWith("file://"))
        return nullptr;
    return carregadorPadrao(url, id, ctxt);
}

void prepararLibxml()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        // The default loader is saved before the replacement is installed; in the reverse order
        // carregadorLocal would be saved as the default and would call itself without end.
        carregadorPadrao = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(carregadorLocal);
    });
}

void coletarErro(void* dados, xmlErrorPtr erro)
{
    auto* linhas = static_cast<QStringList*>(dados);
    if (!erro || !linhas)
        return;
    QString msg = QString::fromUtf8(erro->message ? erro->message : "").trimmed();
    linhas->append(u"Linha "_s + QString::number(erro->line) + u": " + msg);
}

// Owns the libxml2 schema and frees it, so an entry must not be copied; the cache holds it by
// pointer.
struct SchemaCompilado {
    xmlSchemaPtr schema = nullptr;
    QStringList erros;
    ~SchemaCompilado()
    {
        if (schema)
            xmlSchemaFree(schema);
    }
};

// Compiled schemas by absolute file name, for the whole run.
std::map<QString, std::unique_ptr<SchemaCompilado>>& cache()
{
    static std::map<QString, std::unique_ptr<SchemaCompilado>> c;
    return c;
}

const SchemaCompilado& compilar(const QString& arquivo)
{
    static QMutex trava;
    // Held through the compilation, so two threads asking for the same file compile it once. The
    // reference returned stays valid after the unlock because entries are never removed or
    // replaced.
    QMutexLocker guarda(&trava);
    const QString chave = QFileInfo(arquivo).absoluteFilePath();
    auto& c = cache();
    auto it = c.find(chave);
    if (it != c.end())
        return *it->second;
    auto s = std::make_unique<SchemaCompilado>();
    if (!QFileInfo::exists(chave)) {
        s->erros.append(u"Arquivo de schema não encontrado: "_s + chave);
    } else {
        xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(QFile::encodeName(chave).constData());
        xmlSchemaSetParserStructuredErrors(ctxt, coletarErro, &s->erros);
        s->schema = xmlSchemaParse(ctxt);
        xmlSchemaFreeParserCtxt(ctxt);
        if (!s->schema && s->erros.isEmpty())
            s->erros.append(u"Schema inválido: "_s + chave);
    }
    // A failure is stored too: a missing or invalid file gives the same errors for the rest of the
    // run, even if the file changes later.
    return *c.emplace(chave, std::move(s)).first->second;
}

} // namespace

bool ValidarXSD(const QByteArray& xml, const QString& arquivoSchema, QStringList* erros)
{
    prepararLibxml();
    QStringList linhas;
    const SchemaCompilado& s = compilar(arquivoSchema);
    if (!s.schema) {
        if (erros)
            *erros = s.erros;
        return false;
    }
    // The handler collects the parser's own errors. It would outlive the parse while pointing to a
    // local list, so it is cleared right after.
    xmlSetStructuredErrorFunc(&linhas, coletarErro);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    bool valido = false;
    if (doc) {
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s.schema);
        xmlSchemaSetValidStructuredErrors(v, coletarErro, &linhas);
        valido = xmlSchemaValidateDoc(v, doc) == 0;
        xmlSchemaFreeValidCtxt(v);
        xmlFreeDoc(doc);
    } else if (linhas.isEmpty()) {
        linhas.append(u"Documento XML mal formado"_s);
    }
    if (erros)
        *erros = linhas;
    // Both conditions count: a validation result of 0 with a line collected, such as a parser
    // warning, still gives false.
    return valido && linhas.isEmpty();
}

bool ValidarElementoXSD(xmlNodePtr elemento, const QString& arquivoSchema, QStringList* erros)
{
    prepararLibxml();
    const SchemaCompilado& s = compilar(arquivoSchema);
    if (!s.schema || !elemento) {
        if (erros)
            *erros = s.schema ? QStringList{u"Elemento não encontrado no XML"_s} : s.erros;
        return false;
    }
    QStringList linhas;
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s.schema);
    xmlSchemaSetValidStructuredErrors(v, coletarErro, &linhas);
    const bool valido = xmlSchemaValidateOneElement(v, elemento) == 0;
    // Only the context is freed here; the element and its document remain the caller's, and the
    // schema stays in the cache.
    xmlSchemaFreeValidCtxt(v);
    if (erros)
        *erros = linhas;
    return valido && linhas.isEmpty();
}

} // namespace nvx::nfe
