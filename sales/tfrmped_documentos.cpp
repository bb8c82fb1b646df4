// The order documents: "Imprimi&r", "Pedido (&Z)" and the printing of a saved order
// on the workstation's order printer.
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/tfrmpergimp.h"
#include "core/impressao/impressaotexto.h"
#include "core/relatorios/tfrmrorc.h"
#include "core/relatorios/tfrmrped.h"
#include "core/relatorios/tfrmrped2.h"
#include "core/relatorios/tfrmrpedff.h"
#include "core/relatorios/tfrmrpedff2.h"
#include "core/sistema/ampulheta.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/base/utf8.h"
#include "platform/report/printers.h"
#include "platform/ui/ui.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/falhaimpressao.h"
#include "sales/pedido/juntapartes.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/validacaopedido.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QDebug>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <memory>
#include <optional>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// Prints a saved order as text, receipt or page report, and posts an order without an invoice.
// BtnImpClick settles the printer and goes to ImpPed; BtnXClick goes through EmitePedido, which
// validates, asks about printing, posts, rewrites the notes and may then call ImpPed too. ImpPed
// runs imprimeDocumento, where the printer model and the operation code pick the layout, and
// EnviaRelatorio previews or prints the page reports. Memo1 carries the notes between these steps,
// so they must be complete before notas() is read. Failures travel as FalhaImpressao and reach the
// user as text in ImpPed.
const QString kMatricial = QStringLiteral("Matricial (Texto)");
const QString kMini = QStringLiteral("Mini Impressora");

// Matches the two model names exactly, so an empty or unknown model counts as a page printer.
bool impressoraDePagina()
{
    const QString& modelo = core::principal().vModImp;
    return modelo != kMatricial && modelo != kMini;
}

// The carrier's name when the code is in the carrier table.
std::optional<QString> nomeTransportadora(const QString& codigo)
{
    // A blank code skips the query. Callers take an empty result as "print no carrier", whether
    // the code is blank, unknown or has a null name.
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    const QVariant nome =
        DM->connection().scalar(QStringLiteral("select nome from transp where codigo=?"), {codigo.trimmed()});
    if (!nome.isValid() || nome.isNull())
        return std::nullopt;
    return nome.toString().trimmed();
}

// Prefers the server's clock and falls back to the workstation's when there is none, as
// dataServidor does for the date.
QString horaAtual()
{
    auto& relogio = core::principal().fDataHoraServidor;
    const QTime t = relogio ? relogio->pegaDataHora().time() : QTime::currentTime();
    return t.toString(QStringLiteral("hh:mm"));
}

// "yy" read as this century.
QDate dataCurta(const QString& texto)
{
    // Qt reads a two-digit year as 19xx: with a "dd/MM/yy" format, "05/03/24" parses as 1924 and
    // the 100 years added make it 2024. A year from 2000 on stays as parsed. Text that doesn't fit
    // the format returns an invalid date, which the caller must test.
    QDate d = QDate::fromString(texto.trimmed(), formatSettings().shortDateFormat);
    if (d.isValid() && d.year() < 2000)
        d = d.addYears(100);
    return d;
}

// The party record's kind for the header's party: the header's TIPO, else the
// screen's party kind.
QString tipoParte(const QString& tipoCF)
{
    const QString tipo = DM->AuxCtr[QStringLiteral("TIPO")].asString().trimmed();
    if (!tipo.isEmpty())
        return tipo;
    // With a blank TIPO, "FF" gives "F", "FI" gives "X" and anything else, an empty kind included,
    // gives "C".
    return tipoCF == QLatin1String("FF") ? QStringLiteral("F") : tipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                                                            : QStringLiteral("C");
}

// The company's billing block of a supplier order, with its delivery address when it
// has one.
QStringList blocoFaturamento()
{
    // The ENDE column alone decides both the heading and the second section: when it is blank the
    // heading says that billing and delivery share one address. When the company table is closed
    // empr returns empty strings, so the labels still come out, with nothing after them. The text
    // depends on company data alone, which lets acrescentaNotas recognise the block on a reprint.
    const bool entrega = !empr("ENDE").trimmed().isEmpty();
    const QString dois = QStringLiteral("  ");
    QStringList b;
    b << (entrega ? QStringLiteral("Faturamento:") : QStringLiteral("Entrega/Faturamento:"));
    b << empr("RAZSOCIAL").trimmed();
    b << JuntaPartes({empr("ENDERECO"), empr("NUM"), empr("COMPLEMENTO")}, dois);
    b << JuntaPartes({empr("CEP"), empr("CIDADE"), empr("ESTADO")}, dois);
    b << QStringLiteral("CNPJ: ") + empr("CGC").trimmed() + QStringLiteral("  INSCR: ") + empr("INSCR").trimmed();
    b << QStringLiteral("Contato: ") + empr("CONTATO").trimmed() + QStringLiteral("  Tel: ") +
             JuntaPartes({empr("TELCOM"), empr("TELRES")}, QStringLiteral(" ")) + QStringLiteral("  Fax: ") +
             empr("FAX").trimmed();
    if (entrega) {
        b << QString() << u8("Endereço de Entrega:");
        b << QStringLiteral("Contato: ") + empr("CONTATOE").trimmed() + QStringLiteral("  Tel: ") + empr("TELE").trimmed();
        b << empr("ENDE").trimmed();
        b << JuntaPartes({empr("CEPE"), empr("CIDE"), empr("UFE")}, dois);
    }
    return b;
}

// The supplier order's lines in AUXPEDFF: one per run of consecutive item rows of one
// product, its quantity summed and the prices of the run's first row; ordered by
// publisher and title.
void agrupaItensFornecedor(db::DataSet& itens)
{
    // Grouping looks at the previous row alone, so the result depends on the order the caller gave
    // the items. Rows of product 10 with 3 and 2, then product 11 with 1, then product 10 with 4
    // give three lines: 10 with 5, 11 with 1 and 10 with 4. The sort is dropped while the lines
    // are built and set again at the end, because edit() below must find the line appended last as
    // the current one.
    db::DataSet& ff = DM->AUXPEDFF;
    ff.setIndexFieldNames(QString());
    if (ff.active())
        ff.close();
    // The loop appends without looking for older lines, so the buffer has to start empty here or a
    // second print would repeat the first one's lines.
    ff.open();
    QString anterior;
    for (itens.first(); !itens.eof(); itens.next()) {
        const QString nbook = itens[QStringLiteral("NBOOK")].asString();
        const int qtde = itens[QStringLiteral("QTDE")].asInteger();
        // The null test keeps the first row out of this branch even when its NBOOK is empty:
        // QString treats null and empty as equal, and there would be no line yet to edit.
        if (!anterior.isNull() && nbook == anterior) {
            ff.edit();
            ff[QStringLiteral("QTDE")] = ff[QStringLiteral("QTDE")].asInteger() + qtde;
            ff.post();
            continue;
        }
        anterior = nbook;
        ff.append();
        for (const char* c : {"NBOOK", "ISBN", "TITULO", "SHORTN", "PRLISTA", "PRUNIT"})
            ff[QString::fromLatin1(c)] = itens[QString::fromLatin1(c)].value();
        ff[QStringLiteral("QTDE")] = qtde;
        ff[QStringLiteral("QTSEP")] = 0;
        ff[QStringLiteral("ST")] = QString();
        ff.post();
    }
    // The loop left the items at the end; they go back to the first row for whoever reads them
    // next.
    itens.first();
    ff.setIndexFieldNames(QStringLiteral("SHORTN;TITULO"));
    ff.first();
}

} // namespace

int TFrmPed::SelImp(const QString& vImp)
{
    // The result is a position in the list of installed printers, good just for a list in that
    // same order. BtnImpClick turns it back into a name, the reports take it as printerIndex.
    return core::TFrmModRel::SelImp(nvx::report::installedPrinters(), vImp);
}

void TFrmPed::BtnImpClick()
{
    if (!temLinhas(DM->AuxPed))
        return;
    // An enabled "&Gravar" is read as "there is something unsaved", so any code that switches this
    // button also decides whether printing is allowed.
    if (BtnGravar->isEnabled()) {
        ui::ui().message(u8("Atenção!"), u8("Você deve gravar os dados antes de imprimir"), ui::Icon::Warning);
        return;
    }
    // Drops a choice left by an earlier attempt, so that it can't direct this print.
    impressoraEscolhida_.clear();
    copiasEscolhidas_ = 0;
    if (impressoraDePagina()) {
        if (vOp == QLatin1String("R") || vOp == QLatin1String("P")) {
            // The dialog starts from at least one copy, even with QtCopias at 0, and writes the
            // user's number back through the pointer. The number goes to copiasEscolhidas_,
            // leaving QtCopias as it was. An empty printer name means the user cancelled, and
            // nothing is printed.
            int copias = std::max(1, QtCopias);
            const QStringList instaladas = nvx::report::installedPrinters();
            const QString escolhida = ui::ui().choosePrinter(
                QStringLiteral("Imprimir"), instaladas.value(SelImp(core::principal().vImpPed)), &copias);
            if (escolhida.isEmpty())
                return;
            impressoraEscolhida_ = escolhida;
            copiasEscolhidas_ = copias;
        }
    } else if (ui::ui().message(u8("Atenção!"), u8("Verifique se a impressora está OK antes de continuar"),
                                ui::Icon::Warning, ui::Ok | ui::Cancel)
               != ui::Ok) {
        return;
    }
    ImpPed();
}

bool TFrmPed::ImpPed()
{
    // The number on the screen wins; blank or non-numeric text converts to 0 and the context's
    // number is used. imprimeDocumento applies the same rule, so a failure message and the
    // document name the same order.
    const int nped = numeroPedido().toInt() > 0 ? numeroPedido().toInt() : ctx().vNPED;
    std::optional<QString> falha;
    {
        // The inner block ends the hourglass before the failure message opens.
        core::Ampulheta ampulheta;
        falha = ImprimePedidoGravado(nped, [this] { imprimeDocumento(); });
        // 7.
        BtnGravar->setEnabled(false);
        // Marking as sent is considered after a print without failure, and just for the codes O,
        // R, P and X.
        if (!falha && pedidoNaoFaturado(vOp) && ConsideraEnviado())
            setModalResult(ui::mrOk);
        // imprimeDocumento may have sorted the items by title. The screen's NINT order comes back
        // here, after a reported failure as well, and the printer choice expires with this print.
        DM->AuxPed.setIndexFieldNames(QStringLiteral("NINT"));
        impressoraEscolhida_.clear();
        copiasEscolhidas_ = 0;
    }
    if (falha)
        ui::ui().message(u8("Atenção!"), *falha, ui::Icon::Error);
    return !falha;
}

void TFrmPed::acrescentaNotas(const QStringList& linhas)
{
    if (linhas.isEmpty())
        return;
    // A reprint adds nothing the notes already hold.
    const QString bloco = linhas.join(QLatin1Char('\n'));
    // The lines are compared as one block: if a single line of it has changed since the last
    // print, the whole block is added again below the old one.
    if (Memo1->toPlainText().contains(bloco))
        return;
    const QSignalBlocker programa(Memo1); // not a note typed by the user
    Memo1->appendPlainText(bloco);
}

QStringList TFrmPed::notas() const
{
    // An empty memo gives a list with one empty line, not an empty list.
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

void TFrmPed::imprimeDocumento()
{
    // The order of the steps matters: notes first, then the sort, then the layout, because every
    // layout takes its notes and items as they stand at that moment. A return means there was no
    // failure to report, not that paper came out: a report may have been just previewed, and a
    // copy count of 0 prints nothing.
    const core::Principal& p = core::principal();
    db::DataSet& ctr = DM->AuxCtr;
    db::DataSet& itens = DM->AuxPed;
    // 1.
    if (!vOBSNF.trimmed().isEmpty())
        acrescentaNotas(vOBSNF.split(QLatin1Char('\n')));
    // 2. Who served the order.
    if (!CodigoEm(vOp, "2I1L")) {
        // Codes 2, I, 1 and L are left out here; notasDoPedidoEmitido writes their seller and
        // operator lines after a posting. For the rest, with user "U1": a blank seller gives
        // "Operador: U1", seller "u1" gives "Vendedor: u1", and seller "V2" gives "Operador: U1 -
        // Vendedor: V2".
        const QString vendedor = ctr[QStringLiteral("VENDEDOR")].asString().trimmed();
        const QString usuario = p.vUsuario.trimmed();
        if (vendedor.isEmpty())
            acrescentaNotas({QStringLiteral("Operador: ") + usuario});
        else if (vendedor.compare(usuario, Qt::CaseInsensitive) == 0)
            acrescentaNotas({QStringLiteral("Vendedor: ") + vendedor});
        else
            acrescentaNotas({QStringLiteral("Operador: ") + usuario + QStringLiteral(" - Vendedor: ") + vendedor});
    }
    // 3.
    if (vNSite > 0)
        acrescentaNotas({QStringLiteral("NSite: ") + QString::number(vNSite)});
    const QString transp = ctr[QStringLiteral("TRANSP")].asString().trimmed();
    if (const auto nome = nomeTransportadora(transp))
        acrescentaNotas({QStringLiteral("Transportadora: ") + transp + QStringLiteral(" - ") + Bib::RetiraAcentos(*nome)});
    // 4.
    if (empr("ORDEMPED") != QLatin1String("E"))
        itens.setIndexFieldNames(QStringLiteral("TITULO"));
    itens.first();

    const QString& modelo = p.vModImp;
    const QString operacao = operacao_.Op;
    const QString hora = horaAtual();
    // The date shown on the screen is preferred; vDtEmissao steps in when the label doesn't parse.
    const QDate data = dataCurta(lblData->text()).isValid() ? dataCurta(lblData->text()) : vDtEmissao;
    const double outros = ctr[QStringLiteral("TOTALOUTROS")].asFloat();
    const QString numero = numeroPedido();
    const int nped = numero.toInt() > 0 ? numero.toInt() : ctx().vNPED;
    const QString nf = vNF.trimmed().isEmpty() ? QString() : QStringLiteral("N.Fiscal: ") + vNF + u8(" Série: ") + vSerie;
    // Turns a false from the text and receipt printers into an exception, which also ends the copy
    // loop: if copy 2 of 3 fails, copy 3 is not tried.
    const auto naoImpresso = [](bool impresso) {
        if (!impresso)
            throw FalhaImpressao(u8("a impressora de pedidos não pôde ser ativada"));
    };
    // A job the viewer's printer refuses is told as a failure after the saving.
    const auto falhaNoVisualizador = [nped](const QString& motivo) { return MensagemFalhaImpressao(nped, motivo); };
    // The text and receipt printers raise their own reason instead of the viewer's message.
    posprinter::TFrmVisCupom::FalhaComoExcecao levanta;

    // 5. Supplier order.
    if (vOp == QLatin1String("P")) {
        Bib::AbreCliforn(QStringLiteral("F"), vCF);
        // The billing block must be in the memo before notas() is called in either layout below.
        acrescentaNotas(blocoFaturamento());
        // Uses the row order set in step 4. Sorted by title, rows of one product tend to stand
        // together and merge; in the order kept for ORDEMPED "E", separated rows stay separate
        // lines.
        agrupaItensFornecedor(itens);
        if (modelo == kMatricial) {
            for (int i = 0; i < QtCopias; ++i)
                naoImpresso(Bib::ImprimeListaItens(operacao, vNF, vSerie, QString(), QString(), outros, notas(), nped,
                                                   data, hora, operacao_.vTipoCF));
            return;
        }
        // A "Mini Impressora" station gets here too, since this branch tests for the text printer
        // alone. PEDFF "V" picks the layout that receives the totals; the other one receives the
        // invoice text instead. The pointer owns the report, so EnviaRelatorio must be done with
        // it before this method returns.
        std::unique_ptr<core::TFrmRelPedido> r;
        if (empr("PEDFF") == QLatin1String("V")) {
            r = std::make_unique<core::TFrmRPedFF>(this);
            r->Tbruto = TBruto->text();
            r->TNF = TNF->text();
            if (outros > 0)
                r->Toutros = TOutros->text();
            r->NF = QString();
        } else {
            r = std::make_unique<core::TFrmRPedFF2>(this);
            r->NF = nf;
        }
        r->titulo = windowTitle() + u8(" Nº: ") + numero;
        r->DtEmissao = QStringLiteral("Data: ") + lblData->text();
        r->ENDERECO = LblEndereco->text();
        r->Memo = notas();
        // A chosen printer that has left the list gives -1, which is raised to 0, the first
        // printer installed. Without a choice the configured order printer is looked up.
        r->printerIndex = impressoraEscolhida_.isEmpty()
                              ? SelImp(p.vImpPed)
                              : std::max(0, int(nvx::report::installedPrinters().indexOf(impressoraEscolhida_)));
        r->QR.copies = copiasEscolhidas_ > 0 ? copiasEscolhidas_ : QtCopias;
        r->MensagemFalhaImpressao = falhaNoVisualizador;
        EnviaRelatorio(*r, true);
        return;
    }

    // 6. Any other operation.
    Bib::AbreCliforn(tipoParte(operacao_.vTipoCF), vCF);
    if (modelo == kMatricial) {
        for (int i = 0; i < QtCopias; ++i)
            naoImpresso(Bib::ImprimePedidoMatricial(operacao, vNF, vSerie, outros, notas(), nped, data, hora, vCF));
        return;
    }
    if (modelo == kMini) {
        for (int i = 0; i < QtCopias; ++i)
            naoImpresso(Bib::ImprimePedidoCupom(operacao, vNF, vSerie, outros, notas(), nped, data, hora, vCF));
        return;
    }
    std::unique_ptr<core::TFrmRelPedido> r;
    bool direto = empr("VLNF") != QLatin1String("L") && CodigoEm(vOp, "O2IL");
    if (direto) {
        r = std::make_unique<core::TFrmRPed2>(this);
    } else if (Bib::CodigoBase() == QLatin1String("3153")
               && ui::ui().message(QStringLiteral("Atenção!!!"), u8("Utilizar Layout Padrão?"), ui::Icon::Question,
                                   ui::Yes | ui::No)
                      == ui::No) {
        r = std::make_unique<core::TFrmROrc>(this);
    } else {
        r = std::make_unique<core::TFrmRPed>(this);
    }
    r->titulo = windowTitle() + u8(" Nº: ") + numero;
    r->NF = nf;
    r->DtEmissao = lblData->text() + QLatin1Char(' ') + hora;
    r->ENDERECO = LblEndereco->text();
    r->TitEntrega = TitEntrega->text();
    r->LblEntrega = LblEntrega->text();
    r->Memo = notas();
    r->Tbruto = TBruto->text();
    r->TNF = TNF->text();
    if (outros > 0)
        r->Toutros = TOutros->text();
    r->printerIndex = SelImp(p.vImpPed);
    r->QR.copies = QtCopias;
    r->MensagemFalhaImpressao = falhaNoVisualizador;
    EnviaRelatorio(*r, direto);
}

void TFrmPed::EnviaRelatorio(core::TFrmModRel& relatorio, bool direto)
{
    if (!direto) {
        // A preview ends this method without an error of its own; a refusal by the printer later
        // on is told through MensagemFalhaImpressao, set by the caller.
        relatorio.QRPreview();
        return;
    }
    // Zero copies is a valid request to print nothing, so it leaves before the printer checks and
    // raises no failure.
    if (relatorio.QR.copies < 1)
        return;
    if (nvx::report::installedPrinters().isEmpty())
        throw FalhaImpressao(u8("não há impressora instalada nesta estação"));
    if (!relatorio.Imprime()) {
        // The printer's own reason is preferred; the general sentence with the printer's name
        // stands in when that reason is empty.
        const QString motivo = relatorio.QR.printError();
        throw FalhaImpressao(motivo.isEmpty() ? u8("a impressora \"%1\" não aceitou o trabalho").arg(relatorio.printerName())
                                              : motivo);
    }
}

bool TFrmPed::BtnXClick()
{
    if (!temLinhas(DM->AuxPed) || pedidoNaoFaturado(vOp))
        return false;
    // Enabled again unless the operation was recorded: it is never posted twice.
    BtnX->setEnabled(false);
    // The destructor runs on every way out, exceptions included, so an early return can't leave
    // the button off by accident.
    struct Reabilita {
        QPushButton* b;
        bool gravado = false;
        ~Reabilita() { b->setEnabled(!gravado); }
    } reabilita{BtnX};
    reabilita.gravado = EmitePedido();
    return reabilita.gravado;
}

bool TFrmPed::EmitePedido()
{
    // 1.
    if (!ValidaPedido(QStringLiteral("EmitirPed")))
        return false;
    // 2.
    bool imprimir = false;
    // Asked before the posting, so that closing the question leaves nothing recorded.
    if (!perguntaImpressao(imprimir))
        return false;
    // 3.
    {
        core::Ampulheta ampulheta;
        ArgumentosLancamento a;
        a.op = vOp;
        a.cfop = vCFOP;
        a.natOp = vNatOP;
        a.tabelaMov = vNomeArq;
        a.ufEmbarque = UFEmb;
        a.localEmbarque = LocEmb;
        a.quitadoNoSinal = Autorizado;
        a.numeroNFDepois = true;
        a.cambio = vCambio.toDouble();
        a.numeroInicial = vNPedInicial;
        // The follow-up step has to be attached before PostaOperacao receives the arguments.
        AcrescentaSeguimento(a, seguimentoFaturado, etapaSeguimentoFaturado);
        if (!PostaOperacao(a))
            return false;
    }
    // 4. The operation is recorded: nothing from here undoes it, nor saves it again.
    concluiGravacao(ctx().vNPED);
    // A failure in the notes is logged and passed over, because the order is already recorded and
    // returning false would let BtnXClick enable the button for a second posting.
    try {
        notasDoPedidoEmitido();
    } catch (const std::exception& e) {
        qWarning().noquote() << "EmitePedido: notas do pedido" << ctx().vNPED << QString::fromUtf8(e.what());
    }
    // 5. Of the steps after the posting only the transfer's export file is taken here;
    // the boleto and label offers are not made yet.
    if (imprimir)
        ImpPed();
    ExportaTransfSaida(QStringLiteral("BtnX"));
    setModalResult(ui::mrOk);
    return true;
}

bool TFrmPed::perguntaImpressao(bool& imprimir)
{
    imprimir = false;
    // With RotImpNFe set the posting goes on without a question and without printing: true here
    // means "continue", not "print".
    if (ctx().RotImpNFe)
        return true;
    core::TFrmPergImp pergunta(this);
    const int r = pergunta.showModal();
    // Closing the dialog without Yes or No cancels the whole issue. With No, the copy count is
    // still stored in QtCopias.
    if (r != ui::mrYes && r != ui::mrNo)
        return false;
    imprimir = r == ui::mrYes;
    QtCopias = pergunta.copias();
    return true;
}

void TFrmPed::notasDoPedidoEmitido()
{
    const core::Principal& p = core::principal();
    db::DataSet& ctr = DM->AuxCtr;
    const QString usuario = p.vUsuario.trimmed();
    const QString tres = QStringLiteral("   ");
    QStringList l;
    QString linha;
    if (CodigoEm(vOp, "2IL")) {
        const QString vendedor = ctr[QStringLiteral("VENDEDOR")].asString().trimmed();
        linha = QStringLiteral("Vendedor: ") + vendedor + tres;
        if (vendedor.compare(usuario, Qt::CaseInsensitive) != 0)
            linha += QStringLiteral("Operador: ") + usuario + tres;
    } else if (vOp == QLatin1String("1")) {
        linha = QStringLiteral("Operador: ") + usuario + tres;
    }
    if (const auto nome = nomeTransportadora(ctr[QStringLiteral("TRANSP")].asString()))
        linha += QStringLiteral("Transp: ") + *nome;
    l << linha;
    if (CodigoEm(vOp, "2IL")) {
        // With Autorizado set the payment is one summary line, the contents of vParc, a space and
        // vFPG; otherwise there is one line per row of AxPgto.
        if (Autorizado) {
            l << QStringLiteral("Forma de Pagto: ") + QString::number(vParc) + QLatin1Char(' ') + vFPG;
        } else if (DM->AxPgto.active()) {
            db::DataSet& pg = DM->AxPgto;
            const QString dois = QStringLiteral("  ");
            for (pg.first(); !pg.eof(); pg.next())
                l << pg[QStringLiteral("TIPO")].asString().trimmed() + dois + pg[QStringLiteral("NDOCTO")].asString().trimmed() +
                         dois + pg[QStringLiteral("COMPL")].asString().trimmed() + dois +
                         formatShortDate(pg[QStringLiteral("DATA")].asDate()) + dois +
                         Bib::FormataNumero("###,###0.00", pg[QStringLiteral("VALOR")].asFloat());
            pg.first();
        }
    }
    const int entrega = ctr[QStringLiteral("ENTREGA")].asInteger();
    // AchaEntrega stands last because the block below reads the address from DM->Entrega, which
    // that call has to have found; the walk-in consumer and a zero code skip the search.
    if (vCF != QLatin1String("000001") && entrega > 0 && Bib::AchaEntrega(entrega)) {
        db::DataSet& e = DM->Entrega;
        l << QString() << QStringLiteral("LOCAL DE ENTREGA:");
        l << JuntaPartes({texto(e, "ENDE"), texto(e, "NUME"), texto(e, "COMPLE"), texto(e, "BAIRROE")},
                         QStringLiteral(" "));
        l << JuntaPartes({texto(e, "CEPE"), texto(e, "CIDE"), texto(e, "UFE")}, QStringLiteral(" "));
    }
    const QSignalBlocker programa(Memo1);
    // Replaces the whole memo instead of adding to it, so it must run before ImpPed, whose own
    // notes are appended to this text. The signals are blocked so that the change doesn't pass for
    // typing.
    Memo1->setPlainText(l.join(QLatin1Char('\n')));
}

} // namespace nvx::sales
