/*
 * Prints documents and events on layouts drawn in code, leaving the drawing to the layout classes.
 * Each call first collects its work, the documents from Documentos or the events of the linked
 * component, and then hands it to a layout class. Documents are printed together in one call,
 * while events are printed one by one. Both PDF methods share GravarPDFs, which asks for a name,
 * writes that file and records it before going on to the next.
 */
#include "fiscal/printing/danfe/tnvnfedanferl.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tfrldanfeeventorl.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tfrldanferlsimplificado.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"

#include <QStringList>

namespace nvx::danfe {

TNvNFeDANFeRL::TNvNFeDANFeRL() = default;
TNvNFeDANFeRL::~TNvNFeDANFeRL() = default;

void TNvNFeDANFeRL::SetTipoDANFE(nfe::TdfTipoImpressao valor)
{
    TNvNFeDANFEClass::SetTipoDANFE(valor);
}

// Compares with tiSimplificado alone, so every other print type, including ones added later, gets
// the portrait layout.
TClasseDANFeRL TNvNFeDANFeRL::ClasseLayout() const
{
    if (TipoDANFE() == nfe::tiSimplificado)
        return &ClasseDANFeRL<TfrlDANFeRLSimplificado>;
    return &ClasseDANFeRL<TfrlDANFeRLRetrato>;
}

TOpcoesEventoRL TNvNFeDANFeRL::OpcoesEvento() const
{
    return TOpcoesEventoRL{*this, Fonte, MarcadAgua};
}

// A given document needs no component. The pointers lead into the component's own notes, so the
// list must stay unchanged while they are in use; an empty list gives an empty result, not an
// error.
std::vector<const nfe::TNFe*> TNvNFeDANFeRL::Documentos(const nfe::TNFe* NFe) const
{
    if (NFe)
        return {NFe};
    if (!NvNFe())
        throw nfe::ENvNFeException(u8("Componente NvNFe não atribuído"));
    std::vector<const nfe::TNFe*> documentos;
    nfe::TNotasFiscais& notas = NvNFe()->NotasFiscais();
    for (int i = 0; i < notas.Count(); ++i)
        documentos.push_back(&notas.Items(i).NFe());
    return documentos;
}

QString TNvNFeDANFeRL::NomePDF(int n, const QString& identificador, const QString& sufixo) const
{
    const QString nome = NomeArquivoPDF(identificador, sufixo);
    // With NomeDocumento blank, the name already comes from the identifier and needs no mark.
    if (n == 0 || NomeDocumento().trimmed().isEmpty())
        return nome;
    // One call writing several files under NomeDocumento: the first keeps the
    // name, each further one is told apart by its digits, so none overwrites
    // another.
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    const int barra = nome.lastIndexOf(QLatin1Char('/'));
    // A dot counts as the start of the extension only after the last slash. "pdf/notas.pdf" with
    // identifier "NFe3512" becomes "pdf/notas-3512.pdf", while "lote.1/notas" is extended at its
    // end.
    const int corte = ponto > barra ? ponto : int(nome.size());
    return nome.left(corte) + QLatin1Char('-') + SoDigitos(identificador) + nome.mid(corte);
}

void TNvNFeDANFeRL::GravarPDFs(int quantos, const std::function<QString(int)>& nome,
                               const std::function<void(int, const QString&)>& gravar)
{
    SetArquivoPDF(QString());
    QStringList escritos;
    try {
        for (int i = 0; i < quantos; ++i) {
            const QString arquivo = nome(i);
            gravar(i, arquivo);
            // Recorded after the write returns: if the third of five files fails, two names are
            // kept and the last two files are not attempted.
            escritos << arquivo;
        }
    } catch (...) {
        SetArquivoPDF(escritos.join(QStringLiteral("\r\n")));
        // Rethrows the same exception, so the caller sees its original type and message.
        throw;
    }
    SetArquivoPDF(escritos.join(QStringLiteral("\r\n")));
}

void TNvNFeDANFeRL::ImprimirDANFE(const nfe::TNFe* NFe)
{
    const std::vector<const nfe::TNFe*> documentos = Documentos(NFe);
    if (documentos.empty())
        return;
    TfrlDANFeRL::Imprimir(ClasseLayout(), *this, documentos);
}

void TNvNFeDANFeRL::ImprimirDANFEPDF(const nfe::TNFe* NFe)
{
    const std::vector<const nfe::TNFe*> documentos = Documentos(NFe);
    // With no documents the callbacks below are not run, so the null class is not used.
    const TClasseDANFeRL classe = documentos.empty() ? nullptr : ClasseLayout();
    // The callbacks hold references to locals of this method, which is sound because GravarPDFs
    // runs them before it returns.
    GravarPDFs(
        int(documentos.size()),
        [&](int i) { return NomePDF(i, documentos[size_t(i)]->infNFe.ID, QStringLiteral("-nfe.pdf")); },
        [&](int i, const QString& arquivo) { TfrlDANFeRL::SalvarPDF(classe, *this, *documentos[size_t(i)], arquivo); });
}

namespace {

// The document an event prints with: the one given, or else the first loaded
// note whose key digits are the event's (none when no note has them).
const nfe::TNFe* DocumentoDoEvento(nfe::TNvNFe* nvnfe, const nfe::TNFe* NFe,
                                   const nfe::TInfEventoCollectionItem& evento)
{
    if (NFe || !nvnfe)
        return NFe;
    nfe::TNotasFiscais& notas = nvnfe->NotasFiscais();
    // Both sides are reduced to digits, since a note's ID may carry a prefix: "NFe3512" and "3512"
    // then compare equal.
    const QString chave = SoDigitos(evento.InfEvento.chNFe);
    for (int i = 0; i < notas.Count(); ++i)
        if (SoDigitos(notas.Items(i).NFe().infNFe.ID) == chave)
            return &notas.Items(i).NFe();
    return nullptr;
}

} // namespace

void TNvNFeDANFeRL::ImprimirEVENTO(const nfe::TNFe* NFe)
{
    // The component is required even with a document given, because the events come from its list.
    if (!NvNFe())
        throw nfe::ENvNFeException(u8("Componente NvNFe não atribuído"));
    auto& eventos = NvNFe()->EventoNFe().Evento;
    const TOpcoesEventoRL opcoes = OpcoesEvento();
    for (int i = 0; i < eventos.Count(); ++i)
        TfrlDANFeEventoRL::Imprimir(opcoes, eventos.Items(i), DocumentoDoEvento(NvNFe(), NFe, eventos.Items(i)));
}

void TNvNFeDANFeRL::ImprimirEVENTOPDF(const nfe::TNFe* NFe)
{
    if (!NvNFe())
        throw nfe::ENvNFeException(u8("Componente NvNFe não atribuído"));
    auto& eventos = NvNFe()->EventoNFe().Evento;
    const TOpcoesEventoRL opcoes = OpcoesEvento();
    // With NomeDocumento set, the first event keeps that name and later ones add the digits of
    // their own identifier; an empty event list writes nothing and leaves ArquivoPDF empty.
    GravarPDFs(
        eventos.Count(),
        [&](int i) { return NomePDF(i, eventos.Items(i).InfEvento.id, QStringLiteral("-procEventoNFe.pdf")); },
        [&](int i, const QString& arquivo) {
            TfrlDANFeEventoRL::SalvarPDF(opcoes, eventos.Items(i), DocumentoDoEvento(NvNFe(), NFe, eventos.Items(i)),
                                         arquivo);
        });
}

} // namespace nvx::danfe
