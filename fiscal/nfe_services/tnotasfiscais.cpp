/*
 * Turns XML text into an ordered list of owned documents and runs the batch operations over it.
 * Both loading calls end in Carregar, which cuts the text at each closing NFe tag, has a new
 * NotaFiscal read the piece, and shrinks the list back to its former size when anything raises.
 * Signing, validating and rule checking walk the list in order, while printing is handed to the
 * report attached to the component.
 */
#include "fiscal/nfe_services/tnotasfiscais.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_model/xmlnormalizado.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/xmlutf8.h"

namespace nvx::nfe {

namespace {

TNvNFe& ComponenteNFe(TNvDFe* AOwner)
{
    // A null owner fails this cast as well, so the reference the list keeps is bound to a real
    // component or the constructor raises.
    auto* componente = dynamic_cast<TNvNFe*>(AOwner);
    if (!componente)
        throw ENvNFeException(QStringLiteral("AOwner deve ser do tipo TNvNFe"));
    return *componente;
}

TNvDFeDANFeReport& Impressora(TNvNFe& componente)
{
    if (!componente.DANFE())
        throw ENvNFeException(QString::fromUtf8("Componente DANFE não associado."));
    return *componente.DANFE();
}

// Where the document that closes at `fimNFe` ends: at the envelope's closing tag
// when an envelope closes before another document begins, else at its own.
qsizetype FimDoDocumento(const QString& texto, qsizetype fimNFe)
{
    const QString fechaNFe = QStringLiteral("</NFe>");
    for (const char* envelope : {"</nfeProc>", "</procNFe>"}) {
        const QLatin1StringView fecha(envelope);
        const qsizetype b = texto.indexOf(fecha);
        if (b < 0)
            continue;
        // With the NFe closing at 500, nfeProc closing at 700 and the next NFe opening at 750, the
        // cut is 700 + 10 = 710 and the protocol stays with its document. Were the next NFe to
        // open at 600, the envelope would not be this document's and the cut would be 500 + 6 =
        // 506.
        qsizetype outra = texto.indexOf(QStringLiteral("<NFe "), fimNFe);
        // The opening tag is sought in two forms, with attributes and bare, because a search for
        // the shared beginning would also hit longer element names; the nearer one counts.
        const qsizetype outraSemAtributos = texto.indexOf(QStringLiteral("<NFe>"), fimNFe);
        if (outra < 0 || (outraSemAtributos >= 0 && outraSemAtributos < outra))
            outra = outraSemAtributos;
        if (b > fimNFe && (outra < 0 || outra > b))
            return b + fecha.size();
        break;
    }
    return fimNFe + fechaNFe.size();
}

} // namespace

TNotasFiscais::TNotasFiscais(TNvDFe* AOwner) : nvNFe_(ComponenteNFe(AOwner)) {}

TNotasFiscais::~TNotasFiscais() = default;

NotaFiscal& TNotasFiscais::Add()
{
    itens_.push_back(std::make_unique<NotaFiscal>(*this));
    return *itens_.back();
}

std::unique_ptr<NotaFiscal> TNotasFiscais::Retira(int indice)
{
    // at() raises on a bad index before the list changes; the move leaves an empty slot, which the
    // erase then removes.
    std::unique_ptr<NotaFiscal> nota = std::move(itens_.at(std::size_t(indice)));
    itens_.erase(itens_.begin() + indice);
    return nota;
}

NotaFiscal& TNotasFiscais::Devolve(std::unique_ptr<NotaFiscal> nota)
{
    itens_.push_back(std::move(nota));
    return *itens_.back();
}

void TNotasFiscais::Assinar()
{
    for (auto& nota : itens_)
        nota->Assinar();
}

void TNotasFiscais::Validar()
{
    for (auto& nota : itens_)
        nota->Validar();
}

bool TNotasFiscais::ValidarRegrasdeNegocios(QString& Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto& nota : itens_) {
        // A failure does not end the walk, so one call gathers the errors of all the documents,
        // unlike Validar.
        if (!nota->ValidarRegrasdeNegocios()) {
            Erros += nota->ErroRegrasdeNegocios() + QStringLiteral("\r\n");
            ok = false;
        }
    }
    return ok;
}

void TNotasFiscais::Imprimir()
{
    Impressora(nvNFe_).ImprimirDANFE(nullptr);
}

void TNotasFiscais::ImprimirPDF()
{
    Impressora(nvNFe_).ImprimirDANFEPDF(nullptr);
}

bool TNotasFiscais::LoadFromString(const QString& AXMLString, bool AGerarNFe)
{
    return Carregar(AXMLString, AGerarNFe, QString());
}

bool TNotasFiscais::Carregar(const QString& AXMLString, bool AGerarNFe, const QString& origem)
{
    QString texto = AXMLString;
    const bool decodificado = DeclaraUTF8(texto);
    if (decodificado)
        texto = DecodificarXMLUTF8(texto);
    // The size on entry marks the rollback point: documents from earlier calls lie below it and
    // survive a failure.
    const std::size_t antes = itens_.size();
    try {
        for (qsizetype a = texto.indexOf(QStringLiteral("</NFe>")); a >= 0;
             a = texto.indexOf(QStringLiteral("</NFe>"))) {
            const qsizetype fim = FimDoDocumento(texto, a);
            QString documento = texto.left(fim);
            // The text now holds characters: a declaration naming UTF-8 at the head
            // of a document (the first, or the next file's) no longer says so.
            if (decodificado && DeclaraUTF8(documento) && documento.startsWith(QStringLiteral("<?")))
                documento.remove(0, DeclaracaoXML(documento).size());
            texto = texto.mid(fim).trimmed();
            // The document joins the list before it is read, so a failed reading leaves a
            // half-filled entry that the resize in the handlers drops.
            NotaFiscal& nota = Add();
            nota.LerXML(documento);
            if (AGerarNFe)
                nota.GerarXML();
        }
        // What is left holds no whole document: a document cut before its
        // closing tag is refused, any other whole XML is no document of ours.
        if (!Aparar(texto).isEmpty())
            XMLNormalizado(texto);
    } catch (const EXMLIncompleto& e) {
        itens_.resize(antes);
        if (origem.isEmpty())
            throw;
        // A default exception gives the length of the fixed wording; what follows it in the caught
        // message is the detail, carried over behind the quoted file name.
        const qsizetype fixas = EXMLIncompleto().mensagem().size();
        throw EXMLIncompleto(QStringLiteral(": \"") + origem + u'"' + e.mensagem().mid(fixas));
    } catch (...) {
        itens_.resize(antes);
        throw;
    }
    return !itens_.empty();
}

bool TNotasFiscais::LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe)
{
    const QString texto = LerArquivoXML(CaminhoArquivo);
    const int antes = Count();
    // A text that declares UTF-8 travels as its bytes, one per character.
    if (!Carregar(DeclaraUTF8(texto) ? QString::fromLatin1(texto.toUtf8()) : texto, AGerarNFe, CaminhoArquivo))
        return false;
    // Starting at the former count leaves the file names of documents loaded earlier untouched.
    for (int i = antes; i < Count(); ++i)
        itens_[std::size_t(i)]->SetNomeArq(CaminhoArquivo);
    return true;
}

} // namespace nvx::nfe
