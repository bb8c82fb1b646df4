/*
 * Turns NFC-e documents into receipts of tagged text lines and sends them to a receipt printer.
 * ImprimirDANFE picks the sale or the cancellation receipt; each creates a Recibo and passes it by
 * reference through the step methods, which append to its lines in the order they appear on paper.
 * Imprimir then moves the finished lines to the printer's buffer and starts the print. A printer
 * must have been set beforehand, since both paths go through ImpressoraPronta, which throws
 * without one. A Recibo refers to its document and printer without owning them, so both must
 * outlive it.
 */
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/textorecibo.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/base/digitos.h"

#include <stdexcept>

namespace nvx::danfe {

using namespace nfe;
using posprinter::textoLiteral;
using posprinter::TNvPosPrinter;

// The raw pointer is not proof that the printer exists; the weak token is. An expired token, which
// is also the state before any printer is set, gives nullptr.
TNvPosPrinter* TNvNFeDANFeESCPOS::PosPrinter() const
{
    return vidaPosPrinter_.expired() ? nullptr : posPrinter_;
}

void TNvNFeDANFeESCPOS::SetPosPrinter(TNvPosPrinter* impressora)
{
    posPrinter_ = impressora;
    // Pointer and token must change together, or PosPrinter() would judge one printer by the
    // lifetime of another. A null printer clears the token as well.
    vidaPosPrinter_ = impressora ? impressora->Vida() : std::weak_ptr<void>();
}

// Gives a printer that exists and is active, activating it on first need, so callers can use the
// reference without checks.
TNvPosPrinter& TNvNFeDANFeESCPOS::ImpressoraPronta() const
{
    TNvPosPrinter* p = PosPrinter();
    if (!p)
        throw std::runtime_error("Componente PosPrinter não associado");
    if (!p->Ativo())
        p->Ativar();
    return *p;
}

TNvNFeDANFeESCPOS::Recibo TNvNFeDANFeESCPOS::NovoRecibo(const TNFe& NFe, TNvPosPrinter& impressora) const
{
    // The width and the "<c>" prefix come from the same flag and must agree: lines laid out for
    // the condensed column count would not fit the normal font.
    return Recibo{NFe, impressora,
                  SuportaCondensado ? impressora.ColunasFonteCondensada() : impressora.ColunasFonteNormal,
                  SuportaCondensado ? QStringLiteral("<c>") : QString(), {}};
}

void TNvNFeDANFeESCPOS::Imprimir(Recibo& r) const
{
    // The lines reach the buffer only once the whole receipt is built: an
    // error while building leaves nothing behind for the next print.
    for (const QString& linha : r.linhas)
        r.impressora.Buffer().Add(linha);
    r.impressora.Imprimir(QString(), false, true, true, NumCopias());
}

// NFeCancelada takes precedence over everything else. Otherwise the given document is printed, or,
// without one, each document of the component as a print of its own; if one throws, those before
// it are already printed. An empty component list prints nothing and raises no error.
void TNvNFeDANFeESCPOS::ImprimirDANFE(const TNFe* NFe)
{
    if (NFeCancelada) {
        ImprimirDANFECancelado(NFe);
        return;
    }
    // Called for its check alone: a missing printer is reported before a missing component, and
    // even when there is no document to print.
    ImpressoraPronta();
    if (NFe) {
        ImprimirVenda(*NFe);
        return;
    }
    if (!NvNFe())
        throw ENvNFeException(QStringLiteral("Componente NvNFe não atribuído"));
    for (int i = 0; i < NvNFe()->NotasFiscais().Count(); ++i)
        ImprimirVenda(NvNFe()->NotasFiscais()[i].NFe());
}

void TNvNFeDANFeESCPOS::ImprimirVenda(const TNFe& NFe)
{
    Recibo r = NovoRecibo(NFe, ImpressoraPronta());
    Emitente(r);
    Titulo(r);
    if (ImprimeItens)
        Itens(r);
    Totais(r);
    Pagamentos(r);
    Chave(r);
    Consumidor(r);
    Identificacao(r);
    MensagensFisco(r);
    // Second call of Mensagens: Titulo has already given the same warnings, with "=" as filler
    // instead of blanks.
    Mensagens(r, QLatin1Char(' '));
    // LinhaQRCode returns its line instead of adding it, because BlocoQRCode places the same line
    // inside the cancellation's frame.
    r.linhas << LinhaQRCode(r);
    InformacoesContribuinte(r);
    Tributos(r);
    Rodape(r);
    Imprimir(r);
}

// The component is required even when a document is passed, since the events are read from it.
// Both checks run before the printer is touched.
void TNvNFeDANFeESCPOS::ImprimirDANFECancelado(const TNFe* NFe)
{
    TNvNFe* componente = NvNFe();
    if (!NFe && componente && componente->NotasFiscais().Count() > 0)
        NFe = &componente->NotasFiscais()[0].NFe();
    if (!NFe)
        throw ENvNFeException(QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    if (!componente)
        throw ENvNFeException(QStringLiteral("Arquivo de Evento não informado!"));

    // Only this document's events: the component's list may still hold those
    // of the previous operation, of another sale.
    const QString chave = ChaveRecibo(*NFe);
    TEventoNFe& eventos = componente->EventoNFe();
    const TInfEventoCollectionItem* evento = nullptr;
    // The loop stops at the first event whose key matches. The pointer leads into the component's
    // list, which must not change until the receipt is built.
    for (int i = 0; i < eventos.Evento.Count() && !evento; ++i)
        if (SoDigitos(eventos.Evento[i].InfEvento.chNFe) == chave)
            evento = &eventos.Evento[i];

    Recibo r = NovoRecibo(*NFe, ImpressoraPronta());
    Emitente(r);
    // Without a matching event the receipt is still printed, just without the event's block and
    // text.
    if (evento)
        Evento(r, *evento);
    Consumidor(r);
    if (evento)
        TextoEvento(r, *evento);
    BlocoQRCode(r);
    Rodape(r);
    Imprimir(r);
}

void TNvNFeDANFeESCPOS::Emitente(Recibo& r) const
{
    const TEmit& e = r.nfe.Emit;
    const TenderEmit& end = e.EnderEmit;
    r.linhas << QStringLiteral("</zera></ce></logo>");
    if (!e.xFant.isEmpty() && ImprimeNomeFantasia)
        r.linhas << QStringLiteral("</ce>") + r.c + QStringLiteral("<n>") + textoLiteral(e.xFant) + QStringLiteral("</n>");
    r.linhas << TextoRecibo()
                    .tag(QStringLiteral("</ce>") + r.c)
                    .fixo(QStringLiteral("CNPJ: "))
                    .dado(MascaraCNPJCPF(e.CNPJCPF) + QLatin1Char(' '))
                    .tag(QStringLiteral("<n>"))
                    .dado(e.xNome)
                    .tag(QStringLiteral("</n>"))
                    .Quebrado(r.colunas);
    // Each part is trimmed but its separator is fixed, so a blank complement leaves two blanks
    // between number and district before wrapping.
    const QString endereco = end.xLgr.trimmed() + QStringLiteral(", ") + end.nro.trimmed() + QLatin1Char(' ') +
                             end.xCpl.trimmed() + QLatin1Char(' ') + end.xBairro.trimmed() + QLatin1Char(' ') +
                             end.xMun.trimmed() + QLatin1Char('-') + end.UF.trimmed() + QLatin1Char(' ') +
                             MascaraCEP(end.CEP);
    r.linhas << TextoRecibo().tag(r.c).dado(endereco).Quebrado(r.colunas);
    const QString fone = MascaraFone(end.fone);
    TextoRecibo ie;
    ie.tag(QStringLiteral("</ce></fn>") + r.c);
    if (fone.isEmpty())
        r.linhas << ie.fixo(QStringLiteral("I.E.: ")).dado(e.IE.trimmed()).Marcado();
    else
        r.linhas << ie.fixo(QStringLiteral("Fone:"))
                        .tag(QStringLiteral("<n>"))
                        .dado(fone)
                        .tag(QStringLiteral("</n>"))
                        .fixo(QStringLiteral(" I.E.:"))
                        .dado(e.IE.trimmed())
                        .Quebrado(r.colunas);
}

void TNvNFeDANFeESCPOS::Titulo(Recibo& r) const
{
    r.linhas << QStringLiteral("</ce>") + r.c + QStringLiteral("<n>") +
                    QuebraLinhas(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"),
                                 r.colunas) +
                    QStringLiteral("</n>");
    Mensagens(r, QLatin1Char('='));
}

// Two independent warnings: the test environment notice, and the contingency notice, which needs
// both an emission type other than normal and a document still without protocol. Once authorised,
// a contingency receipt no longer carries it.
void TNvNFeDANFeESCPOS::Mensagens(Recibo& r, QChar preenchimento) const
{
    const TIde& ide = r.nfe.Ide;
    if (ide.tpAmb == taHomologacao)
        r.linhas << QStringLiteral("</ce>") + r.c + QStringLiteral("<n>") +
                        QuebraLinhas(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                                     r.colunas) +
                        QStringLiteral("</n>");
    if (ide.tpEmis == teNormal || !SemProtocolo(r.nfe))
        return;
    const QString contingencia = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    // This line leaves the condensed font, so it is measured by the printer's own columns, not
    // r.colunas: with 42 it is wrapped in the normal font, with 48 in the expanded one and its
    // smaller column count.
    if (r.impressora.ColunasFonteNormal < 46)
        r.linhas << QStringLiteral("</ce></fn><n>") + QuebraLinhas(contingencia, r.impressora.ColunasFonteNormal) +
                        QStringLiteral("</n>");
    else
        r.linhas << QStringLiteral("</ce></fn><e><n>") +
                        QuebraLinhas(contingencia, r.impressora.ColunasFonteExpandida()) + QStringLiteral("</n></e>");
    r.linhas << r.c + QStringLiteral("<n>") +
                    PreencheCentro(QStringLiteral(" Pendente de autorização "), r.colunas, preenchimento) +
                    QStringLiteral("</n>");
}

void TNvNFeDANFeESCPOS::Chave(Recibo& r) const
{
    const TNFe& NFe = r.nfe;
    // The address stored in the document wins; the component is asked only when that is empty.
    // With neither, the line is added with an empty address.
    QString url = NFe.infNFeSupl.urlChave;
    if (url.isEmpty() && NvNFe())
        url = NvNFe()->GetURLConsultaNFCe(NFe.Ide.cUF, NFe.Ide.tpAmb, NFe.infNFe.Versao());
    r.linhas << QStringLiteral("</ce>") + r.c + QStringLiteral("<n>Consulte pela Chave de Acesso em</n>");
    r.linhas << TextoRecibo().tag(QStringLiteral("</ce>") + r.c).dado(url).Quebrado(r.colunas);
    r.linhas << TextoRecibo()
                    .tag(QStringLiteral("</ce>") + r.c)
                    .dado(FormatarChaveAcesso(ChaveRecibo(NFe)))
                    .Quebrado(r.colunas);
}

void TNvNFeDANFeESCPOS::Consumidor(Recibo& r) const
{
    const TDest& d = r.nfe.Dest;
    const QString estrangeiro = d.idEstrangeiro.trimmed();
    const QString documento = d.CNPJCPF.trimmed();
    if (estrangeiro.isEmpty() && documento.isEmpty()) {
        r.linhas << r.c + QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        return;
    }
    TextoRecibo rotulo;
    rotulo.tag(QStringLiteral("</ce>") + r.c + QStringLiteral("<n>"));
    // A foreign id goes before CNPJCPF when both are filled. Otherwise length decides: the 11
    // digits of a CPF fall under 12, the 14 of a CNPJ take the last branch.
    if (!estrangeiro.isEmpty())
        rotulo.fixo(QStringLiteral("CONSUMIDOR - Id. Estrangeiro ")).dado(estrangeiro);
    else if (documento.size() < 12)
        rotulo.fixo(QStringLiteral("CONSUMIDOR - CPF ")).dado(MascaraCNPJCPF(documento));
    else
        rotulo.fixo(QStringLiteral("CONSUMIDOR - CNPJ ")).dado(MascaraCNPJ(documento));
    r.linhas << rotulo.Quebrado(r.colunas) + QStringLiteral("</n> ");
    r.linhas << TextoRecibo().dado(d.xNome.trimmed()).Quebrado(r.colunas);

    const TenderDest& e = d.EnderDest;
    // The house number is added only after a street. The blanks joined below remain even when all
    // parts are empty, hence the trimmed test before the line is added.
    QString endereco = e.xLgr.trimmed();
    if (!endereco.isEmpty())
        endereco += QLatin1Char(' ') + e.nro.trimmed();
    endereco += QLatin1Char(' ') + e.xCpl.trimmed() + QLatin1Char(' ') + e.xBairro.trimmed() + QLatin1Char(' ') +
                e.xMun.trimmed() + QLatin1Char(' ') + e.UF.trimmed();
    if (!endereco.trimmed().isEmpty())
        r.linhas << TextoRecibo().tag(r.c).dado(endereco).Quebrado(r.colunas);
}

// The settings and the code's content form a single line, settings first. The module width comes
// from the printer's configuration, and the content passes through textoLiteral, unlike the tags
// around it.
QString TNvNFeDANFeESCPOS::LinhaQRCode(const Recibo& r) const
{
    const QString qr = TextoQRCodeDANFCe(*this, r.nfe);
    return QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>") +
           QString::number(r.impressora.ConfigQRCode.LarguraModulo()) + QStringLiteral("</qrcode_largura><qrcode>") +
           textoLiteral(qr) + QStringLiteral("</qrcode>");
}

void TNvNFeDANFeESCPOS::Rodape(Recibo& r) const
{
    for (const QString& texto : {Sistema, Site})
        if (!texto.isEmpty())
            r.linhas << TextoRecibo().tag(QStringLiteral("</ce>") + r.c).dado(texto).Quebrado(r.colunas);
    // Has to stay the last line of the receipt: text added later would land beyond the cut or the
    // paper feed.
    r.linhas << (r.impressora.CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

} // namespace nvx::danfe
