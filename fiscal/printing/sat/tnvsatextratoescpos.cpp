/*
 * Builds the SAT receipt as lines of tagged text and hands them to the receipt printer component.
 * The print methods check that a printer is attached, call the base class and let NovoRecibo
 * gather documents, column widths and printer abilities into one Recibo. The section methods
 * append to its line list in print order, and Imprimir moves the finished list to the printer's
 * buffer. The side-by-side flags of the Recibo decide which section prints the consumer, the
 * serial number and the tax footnote, so the sections have to agree on them.
 */
#include "fiscal/printing/sat/tnvsatextratoescpos.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/textorecibo.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"

namespace nvx::sat {

using danfe::Justifica;
using danfe::TextoRecibo;
using posprinter::textoLiteral;
using posprinter::TNvPosPrinter;

namespace {

const QString SerieSAT = QStringLiteral("000,000,000");

// The lines of a tagged text wrapped to `colunas`, and how many they are.
struct TextoQuebrado {
    QString texto;
    int linhas;
};

TextoQuebrado Quebrar(const TextoRecibo& t, int colunas)
{
    // The lines are counted on the printed text at the same width the tagged text is wrapped to;
    // callers size a page mode region from this count, so the two must not drift apart.
    return {t.Quebrado(colunas), int(danfe::LinhasQuebradas(t.Impresso(), colunas).size())};
}

} // namespace

TNvPosPrinter* TNvSATExtratoESCPOS::PosPrinter() const
{
    // A weak_ptr with no owner counts as expired, so an unset printer and a destroyed one both
    // give nullptr.
    return vidaPosPrinter_.expired() ? nullptr : posPrinter_;
}

void TNvSATExtratoESCPOS::SetPosPrinter(TNvPosPrinter* impressora)
{
    posPrinter_ = impressora;
    vidaPosPrinter_ = impressora ? impressora->Vida() : std::weak_ptr<void>();
}

TNvPosPrinter& TNvSATExtratoESCPOS::ImpressoraLigada() const
{
    TNvPosPrinter* p = PosPrinter();
    if (!p)
        throw nfe::ENvDFeException(QStringLiteral("Componente PosPrinter não associado"));
    return *p;
}

// CFe has to be set before this is called, as it is dereferenced here. The Recibo keeps references
// to it and to the printer, so neither may go away while the receipt is built. The values below
// follow the field order of Recibo.
TNvSATExtratoESCPOS::Recibo TNvSATExtratoESCPOS::NovoRecibo(TNvPosPrinter& impressora, bool resumido) const
{
    if (!impressora.Ativo())
        impressora.Ativar();
    const QStringList naoSuportadas = impressora.TagsNaoSuportadas();
    // The side-by-side layouts need page mode: without the mp tag both side flags turn false and
    // the sections fall back to stacked lines, whatever the options ask.
    const bool modoPagina = !naoSuportadas.contains(QStringLiteral("<mp>"));
    return Recibo{*CFe,
                  LayOut == lCancelamento ? CFeCanc : nullptr,
                  impressora,
                  resumido,
                  impressora.ColunasFonteCondensada(),
                  impressora.ColunasFonteNormal,
                  impressora.ColunasFonteExpandida(),
                  ImprimeQRCode && ImprimeQRCodeLateral && modoPagina,
                  !impressora.ConfigLogo.IgnorarLogo && ImprimeLogoLateral && modoPagina,
                  !naoSuportadas.contains(QStringLiteral("<code128c>")),
                  {}};
}

void TNvSATExtratoESCPOS::Imprimir(Recibo& r) const
{
    // The lines reach the buffer only once the whole receipt is built: an
    // error while building leaves nothing behind for the next print.
    for (const QString& linha : r.linhas)
        r.impressora.Buffer().Add(linha);
    r.impressora.Imprimir(QString(), false, true, true, NumCopias());
}

void TNvSATExtratoESCPOS::ImprimirExtrato(const cfe::TCFe* ACFe)
{
    // Called for its exception alone: with no printer attached the print stops before the base
    // class call.
    ImpressoraLigada();
    TNvSATExtratoClass::ImprimirExtrato(ACFe);
    ImprimirVenda(false);
}

void TNvSATExtratoESCPOS::ImprimirExtratoResumido(const cfe::TCFe* ACFe)
{
    ImpressoraLigada();
    TNvSATExtratoClass::ImprimirExtratoResumido(ACFe);
    ImprimirVenda(true);
}

void TNvSATExtratoESCPOS::ImprimirVenda(bool resumido)
{
    Recibo r = NovoRecibo(ImpressoraLigada(), resumido);
    Cabecalho(r);
    // The summary skips the items here, and ObsContribuinte reads the same flag to leave out the
    // footnote about item taxes.
    if (!resumido)
        Itens(r);
    Totais(r);
    Pagamentos(r);
    ObsFisco(r);
    Entrega(r);
    ObsContribuinte(r);
    Rodape(r);
    LinhaSistema(r);
    Imprimir(r);
}

void TNvSATExtratoESCPOS::ImprimirExtratoCancelamento(const cfe::TCFe* ACFe, const cfecanc::TCFeCanc* ACFeCanc)
{
    TNvPosPrinter& impressora = ImpressoraLigada();
    TNvSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Recibo r = NovoRecibo(impressora, false);
    Cabecalho(r);
    r.linhas << TextoRecibo()
                    .tag(QStringLiteral("</ae></fn><n>"))
                    .fixo(QStringLiteral("TOTAL R$"))
                    .tag(QStringLiteral("</n>"))
                    .fixo(QStringLiteral(" ") + FormatarMascaraSAT(r.cfe.Total.vCFe.toDouble()))
                    .Marcado();
    // Rodape describes the cancelled sale and Cancelamento the cancellation document, so this
    // order keeps each key, barcode and QR code under its own heading.
    Rodape(r);
    Cancelamento(r);
    LinhaSistema(r);
    Imprimir(r);
}

void TNvSATExtratoESCPOS::Cabecalho(Recibo& r) const
{
    const cfe::TCFe& c = r.cfe;
    Emitente(r);
    QString cnpj = QStringLiteral("CNPJ:") + MascaraCNPJSAT(c.Emit.CNPJ) + QStringLiteral(" IE:") + c.Emit.IE.trimmed();
    const QString im = c.Emit.IM.trimmed();
    if (!im.isEmpty() && im != QStringLiteral("0"))
        cnpj += QStringLiteral(" IM:") + im;
    r.linhas << QStringLiteral("</ce><c>") + textoLiteral(cnpj);

    const bool teste = c.ide.tpAmb == nfe::taHomologacao;
    // A cancellation shows the number of the cancellation document, not the sale's; in the test
    // environment six zeros replace either one.
    const int numero = r.canc ? r.canc->ide.nCFe : c.ide.nCFe;
    r.linhas << QStringLiteral("</ce><c><n>EXTRATO No. <e>") +
                    (teste ? QStringLiteral("000000") : ZerosSAT(numero, 6)) +
                    QStringLiteral("</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>");
    if (r.canc) {
        r.linhas << QStringLiteral("</ce></fn><n>CANCELAMENTO</n>");
        r.linhas << QStringLiteral("<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>");
    }
    if (teste)
        Teste(r);
    // With the side QR code Rodape prints the consumer beside it, so writing it here as well would
    // duplicate it.
    if (!r.qrLateral)
        Consumidor(r);
}

void TNvSATExtratoESCPOS::Emitente(Recibo& r) const
{
    const cfe::TEmit& e = r.cfe.Emit;
    const cfe::TenderEmit& end = e.EnderEmit;
    // Empty parts are dropped together with their separators: street "Rua A", number "10", no
    // complement and district "Centro" give "Rua A, 10 Centro " before the city and state.
    QString endereco = end.xLgr.trimmed();
    if (!end.nro.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + end.nro.trimmed();
    endereco += QLatin1Char(' ');
    if (!end.xCpl.trimmed().isEmpty())
        endereco += end.xCpl.trimmed() + QLatin1Char(' ');
    if (!end.xBairro.trimmed().isEmpty())
        endereco += end.xBairro.trimmed() + QLatin1Char(' ');
    endereco += end.xMun.trimmed() + QLatin1Char('-') + nfe::ObterSiglaUF(r.cfe.ide.cUF) + QLatin1Char(' ') +
                MascaraCEPSAT(end.CEP);

    if (!r.logoLateral) {
        r.linhas << QStringLiteral("</zera></ce></logo>");
        r.linhas << QStringLiteral("<n>") + textoLiteral(e.xFant) + QStringLiteral("</n>");
        r.linhas << QStringLiteral("<c>") + textoLiteral(e.xNome);
        r.linhas << TextoRecibo().dado(endereco).Quebrado(r.C);
        return;
    }
    // The logo on the left and the issuer beside it, the trade name in bold.
    TextoRecibo t;
    if (!e.xFant.trimmed().isEmpty())
        t.tag(QStringLiteral("<n>")).dado(e.xFant).tag(QStringLiteral("</n>")).fixo(QStringLiteral("\n")).dado(e.xNome);
    else
        t.tag(QStringLiteral("<n>")).dado(e.xNome).tag(QStringLiteral("</n>"));
    t.fixo(QStringLiteral("\n")).dado(endereco);
    // The side text gets half the condensed columns less two: with 48 columns it wraps at 22. The
    // resulting line count raises the region above its minimum of 230 when the issuer's texts need
    // more.
    const TextoQuebrado lateral = Quebrar(t, r.C / 2 - 2);
    const int h = std::max(230, r.impressora.CalcularAlturaTexto(lateral.linhas));
    // Page mode opens in this entry and closes in the next one, so the two belong together: the
    // logo has the region from 0 to 290, the texts start at 290, and both share the height h.
    r.linhas << QStringLiteral("</zera><mp>") + r.impressora.ConfigurarRegiaoModoPagina(0, 0, h, 290) +
                    QStringLiteral("</logo>");
    r.linhas << r.impressora.ConfigurarRegiaoModoPagina(290, 0, h, 325) + QStringLiteral("</ae><c>") + lateral.texto +
                    QStringLiteral("</mp>");
}

void TNvSATExtratoESCPOS::Teste(Recibo& r) const
{
    r.linhas << QStringLiteral("</ce></fn>") << QStringLiteral(" = T E S T E =") << QStringLiteral(" ");
    for (int i = 0; i < 3; ++i)
        r.linhas << QString(r.W, QLatin1Char('>'));
    r.linhas << QStringLiteral(" ");
}

void TNvSATExtratoESCPOS::Consumidor(Recibo& r) const
{
    const cfe::TDest& d = r.cfe.Dest;
    // Remembers whether a line was written, so that no closing rule appears under an empty block.
    // A cancellation leaves that rule out as well.
    bool escreveu = false;
    if (ImprimeCPFNaoInformado || !d.CNPJCPF.trimmed().isEmpty()) {
        const QString documento = MascaraDocumentoSAT(d.CNPJCPF);
        r.linhas << QStringLiteral("</ae><c></linha_simples>");
        r.linhas << QStringLiteral("CPF/CNPJ do Consumidor: ") +
                        (documento.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : textoLiteral(documento));
        escreveu = true;
    }
    if (!d.xNome.trimmed().isEmpty()) {
        r.linhas << QStringLiteral("Razão Social/Nome: ") + textoLiteral(d.xNome);
        escreveu = true;
    }
    if (escreveu && !r.canc)
        r.linhas << QStringLiteral("</linha_simples>");
}

void TNvSATExtratoESCPOS::Rodape(Recibo& r) const
{
    const cfe::TCFe& c = r.cfe;
    const QString serie = FormatarMascaraSAT(c.ide.nserieSAT, SerieSAT);
    const QString dataHora = DataHoraSAT(c.ide.dhEmi);
    // In side mode the serial number and the time go into the text beside the QR code further
    // down. qrLateral implies ImprimeQRCode, so the early return below cannot skip them.
    if (r.qrLateral)
        r.linhas << QStringLiteral(" ");
    else {
        if (!r.canc)
            r.linhas << QStringLiteral("</fn></linha_simples>");
        r.linhas << QStringLiteral("</ce></fn>SAT No. <n>") + serie + QStringLiteral("</n>");
        r.linhas << dataHora;
    }
    Chave(r, c.infCFe.ID, false);
    if (!ImprimeQRCode)
        return;
    const QString conteudo = ConteudoQRCode(c);
    if (r.qrLateral) {
        // A given name wins. Without one, NÃO IDENTIFICADO appears if the document is missing too
        // and ImprimeCPFNaoInformado is set; otherwise the name stays empty, and with no document
        // either the consumer line is left out.
        const QString nome = !c.Dest.xNome.trimmed().isEmpty() ? c.Dest.xNome.trimmed()
                             : ImprimeCPFNaoInformado && c.Dest.CNPJCPF.trimmed().isEmpty()
                                 ? QStringLiteral("NÃO IDENTIFICADO")
                                 : QString();
        const QString documento = MascaraDocumentoSAT(c.Dest.CNPJCPF);
        TextoRecibo t;
        if (!documento.isEmpty() || !nome.isEmpty())
            t.tag(QStringLiteral("<n>"))
                .fixo(QStringLiteral("Consumidor:"))
                .tag(QStringLiteral("</n>"))
                .fixo(QStringLiteral(" "))
                .dado(documento + (!documento.isEmpty() && !nome.isEmpty() ? QStringLiteral(" - ") : QString()) + nome)
                .fixo(QStringLiteral("\n"));
        t.tag(QStringLiteral("<n>"))
            .fixo(QStringLiteral("No.Série do SAT:"))
            .tag(QStringLiteral("</n>"))
            .fixo(serie + QLatin1Char('\n') + dataHora + QLatin1Char('\n'));
        if (!MsgAppQRCode.isEmpty())
            t.fixo(QStringLiteral("\n")).dado(MsgAppQRCode).fixo(QStringLiteral("\n"));
        // In side mode the footnote for the item taxes stands here; ObsContribuinte prints it when
        // the QR code is not at the side.
        if (!r.canc)
            t.fixo(QStringLiteral("\n*Valor aproximado dos tributos do item"));
        const TextoQuebrado lateral = Quebrar(t, r.C / 2 - 2);
        QRCodeLateral(r, conteudo, lateral.texto, lateral.linhas, false);
        return;
    }
    r.linhas << TagQRCode(conteudo);
    // On a cancellation the app message waits for the QR code of the cancellation document,
    // printed by Cancelamento.
    if (!r.canc && !MsgAppQRCode.isEmpty())
        r.linhas << QStringLiteral("</ce><c>") + TextoRecibo().dado(MsgAppQRCode).Quebrado(r.C);
}

void TNvSATExtratoESCPOS::Cancelamento(Recibo& r) const
{
    // canc must not be null: NovoRecibo fills it from CFeCanc for the lCancelamento layout and
    // leaves it null for the others.
    const cfecanc::TCFeCanc& k = *r.canc;
    const QString serie = FormatarMascaraSAT(k.ide.nserieSAT, SerieSAT);
    const QString dataHora = DataHoraSAT(k.ide.dhEmi);
    r.linhas << QStringLiteral("</fn></linha_simples>");
    r.linhas << QStringLiteral("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>");
    if (!r.qrLateral) {
        r.linhas << QStringLiteral("SAT No. <n>") + serie + QStringLiteral("</n>");
        r.linhas << dataHora;
    }
    Chave(r, k.infCFe.ID, true);
    if (!ImprimeQRCode)
        return;
    const QString conteudo = ConteudoQRCode(k);
    if (r.qrLateral) {
        TextoRecibo t;
        t.tag(QStringLiteral("<n>"))
            .fixo(QStringLiteral("No.Série do SAT:"))
            .tag(QStringLiteral("</n>"))
            .fixo(serie + QLatin1Char('\n') + dataHora);
        // Wraps at the full half width, 24 of 48 columns. As soQR is passed as true, the region
        // height follows the QR code alone and the line count is not used.
        const TextoQuebrado lateral = Quebrar(t, r.C / 2);
        QRCodeLateral(r, conteudo, lateral.texto, lateral.linhas, true);
        return;
    }
    r.linhas << TagQRCode(conteudo);
    if (!MsgAppQRCode.isEmpty())
        r.linhas << QStringLiteral("</ce><c>") + TextoRecibo().dado(MsgAppQRCode).Quebrado(r.C);
}

void TNvSATExtratoESCPOS::Chave(Recibo& r, const QString& chave, bool cancelamento) const
{
    // Falls back to the bare key when the formatted one exceeds the condensed width. If even that
    // is too long on a sale, it is printed as two halves: 44 digits on 42 columns give 22 and 22.
    QString impressa = nfe::FormatarChaveAcesso(chave);
    if (impressa.size() > r.C)
        impressa = chave;
    if (!cancelamento && impressa.size() > r.C) {
        r.linhas << textoLiteral(chave.left(22)) << textoLiteral(chave.mid(22, 22));
    } else if (cancelamento) {
        r.linhas << QStringLiteral("<c>") + textoLiteral(impressa);
    } else {
        r.linhas << QStringLiteral("</ce><c>") + textoLiteral(impressa);
    }
    // rSim and rNao decide alone. With rAuto one line needs Code 128 C and, on a sale, a key at
    // least two characters shorter than the normal line: 44 digits pass with 48 columns (44 <= 46)
    // and are split with 42 (44 > 40). A cancellation skips the width test.
    const bool umaLinha = ImprimeChaveEmUmaLinha == rSim ||
                          (ImprimeChaveEmUmaLinha == rAuto && r.code128c && (cancelamento || chave.size() <= r.W - 2));
    Barras(r, chave, umaLinha);
}

void TNvSATExtratoESCPOS::Barras(Recibo& r, const QString& chave, bool umaLinha) const
{
    const QString tag = r.code128c ? QStringLiteral("code128c") : QStringLiteral("code128");
    auto barras = [&tag](const QString& digitos) -> QString {
        return QLatin1Char('<') + tag + QLatin1Char('>') + textoLiteral(digitos) + QStringLiteral("</") + tag +
               QLatin1Char('>');
    };
    // The halves hold 22 digits each, an even count, as subset C encodes digits in pairs. The cuts
    // assume a key of 44 digits.
    if (umaLinha)
        r.linhas << barras(chave);
    else
        r.linhas << barras(chave.left(22)) << barras(chave.mid(22, 22));
}

QString TNvSATExtratoESCPOS::TagQRCode(const QString& conteudo)
{
    return QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>") +
           textoLiteral(conteudo) + QStringLiteral("</qrcode>");
}

void TNvSATExtratoESCPOS::QRCodeLateral(Recibo& r, const QString& conteudo, const QString& lateral, int linhas,
                                        bool soQR) const
{
    const int q = r.impressora.CalcularAlturaQRCodeAlfaNumM(conteudo);
    const int h = soQR ? q : std::max(q, r.impressora.CalcularAlturaTexto(linhas));
    // Centres the QR code in the 290 left of the text by moving the region's start: a height of
    // 400 gives (290 - 200) / 2 = 45, leaving a width of 245. From 580 upwards the start is 0.
    const int esquerda = std::max(0, 290 - q / 2) / 2;
    r.linhas << QStringLiteral("<mp>") + r.impressora.ConfigurarRegiaoModoPagina(esquerda, 0, h, 290 - esquerda) +
                    TagQRCode(conteudo);
    r.linhas << r.impressora.ConfigurarRegiaoModoPagina(290, 0, h, 325) + QStringLiteral("</ce><c>") + lateral +
                    QStringLiteral("</mp>");
}

void TNvSATExtratoESCPOS::LinhaSistema(Recibo& r) const
{
    const QString sistema = Sistema.trimmed();
    if (!sistema.isEmpty() || !Site.isEmpty()) {
        r.linhas << QStringLiteral("</linha_simples>");
        const QString texto =
            sistema + (!sistema.isEmpty() && !Site.isEmpty() ? QStringLiteral(" - ") : QString()) + Site;
        r.linhas << QStringLiteral("</ce><c>") + TextoRecibo().dado(texto).Quebrado(r.C);
    }
    // Either the paper is cut or lines are fed; both end the receipt, which is why this section is
    // called last.
    r.linhas << (r.impressora.CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

} // namespace nvx::sat
