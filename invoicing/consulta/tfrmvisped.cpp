/*
 * Shows one order or invoice from the shared datasets, customer in DM->CF and items in DM->AuxPed,
 * and lets the user print or e-mail it. The constructor builds the widgets and fills only the
 * customer lines; number, series, type, date and totals must be set before the buttons are used,
 * because printing and mailing read them back from the labels. Both actions start with AchaXML: a
 * path sends them to the invoice service, and an empty result sends them to the order's own report
 * or mail form.
 */
#include "invoicing/consulta/tfrmvisped.h"
#include "core/bib/bib_nomes.h"
#include "core/forms/componentes.h"
#include "core/impressao/impressaotexto.h"
#include "core/relatorios/tfrmrped.h"
#include "core/relatorios/tfrmrped2.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/arquivosfiscais.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "mail/tfrmemail.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace nvx::invoicing {

namespace {

using core::DM;

// BtnImpClick compares the whole status label with this text to tell the printing routine that the
// invoice is cancelled, so the label must carry exactly these characters.
const QString kCancelada = QStringLiteral("NOTA CANCELADA!");

// Gives an empty string when the customer dataset is closed, has no row or lacks the field, so
// callers can join the parts without checking first.
QString campoCF(const char* campo)
{
    db::DataSet& cf = DM->CF;
    if (!cf.active() || cf.isEmpty() || !cf.findField(QString::fromLatin1(campo)))
        return QString();
    return cf[QString::fromLatin1(campo)].asString().trimmed();
}

// With a caption, the caption takes `coluna` and the value moves one column to the right. LblSerie
// at column 2 thus fills columns 2 and 3, which is why the captioned calls below step by two.
QLabel* rotulo(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, const char* titulo = nullptr)
{
    if (titulo)
        g->addWidget(core::CriaRotulo(pai, QByteArray(QByteArray("Tit") + nome).constData(), titulo), linha, coluna++);
    QLabel* l = core::CriaRotulo(pai, nome);
    g->addWidget(l, linha, coluna);
    return l;
}

} // namespace

TFrmVisPed::TFrmVisPed(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmVisPed"));
    setWindowTitle(u8("Visualização de NF/Pedido"));
    resize(900, 600);
    auto* corpo = new QVBoxLayout(this);

    auto* cab = new QGridLayout;
    corpo->addLayout(cab);
    lblOP = rotulo(this, cab, 0, 0, "lblOP");
    LblNPed = rotulo(this, cab, 0, 1, "LblNPed");
    lblData = rotulo(this, cab, 0, 2, "lblData");
    LblHora = rotulo(this, cab, 0, 3, "LblHora");
    LblStatusNF = rotulo(this, cab, 0, 4, "LblStatusNF");
    LblStatusNF->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblStatusNF->hide();
    LblCliente = rotulo(this, cab, 1, 0, "LblCliente");
    // rotulo has already put the label in a single cell; adding it again makes Qt move it, this
    // time spanning three columns. The other wide labels below are done the same way.
    cab->addWidget(LblCliente, 1, 0, 1, 3);
    LblCGC = rotulo(this, cab, 1, 3, "LblCGC");
    LblEndereco = rotulo(this, cab, 2, 0, "LblEndereco");
    cab->addWidget(LblEndereco, 2, 0, 1, 5);
    LblContato = rotulo(this, cab, 3, 0, "LblContato");
    cab->addWidget(LblContato, 3, 0, 1, 3);
    TitEntrega = core::CriaRotulo(this, "TitEntrega", "Entrega:");
    cab->addWidget(TitEntrega, 4, 0);
    LblEntrega = rotulo(this, cab, 4, 1, "LblEntrega");
    cab->addWidget(LblEntrega, 4, 1, 1, 4);
    TitDtdocto = core::CriaRotulo(this, "TitDtdocto", "Data Docto:");
    cab->addWidget(TitDtdocto, 3, 3);
    Lbldtdocto = rotulo(this, cab, 3, 4, "Lbldtdocto");
    TitDtdocto->hide();
    Lbldtdocto->hide();

    // Field names and captions are matched by position, 25 of each, so a column must be added or
    // removed at the same place in both lists.
    Grid = core::CriaGradeLista(this, &DM->AuxPed,
                                {QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"),
                                 QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                                 QStringLiteral("VALOR"), QStringLiteral("FILIAL"), QStringLiteral("NCM"),
                                 QStringLiteral("ISBN"), QStringLiteral("CFOP"), QStringLiteral("ORIG"),
                                 QStringLiteral("CST"), QStringLiteral("UN"), QStringLiteral("PRUNIT"),
                                 QStringLiteral("BASEICMS"), QStringLiteral("ALIQICMS"), QStringLiteral("VICMS"),
                                 QStringLiteral("VIPI"), QStringLiteral("BASEICMSST"), QStringLiteral("VST"),
                                 QStringLiteral("VFRETE"), QStringLiteral("VSEG"), QStringLiteral("VOUTRO"),
                                 QStringLiteral("TPPROD")},
                                {u8("Código"), QStringLiteral("Editora"), u8("Descrição"), QStringLiteral("Qtde"),
                                 u8("Preço"), QStringLiteral("Desc%"), QStringLiteral("Valor"), QStringLiteral("Filial"),
                                 QStringLiteral("NCM"), QStringLiteral("ISBN"), QStringLiteral("CFOP"),
                                 QStringLiteral("Orig"), QStringLiteral("CST"), QStringLiteral("Un"),
                                 u8("Preço Unit"), QStringLiteral("Base ICMS"), QStringLiteral("Aliq ICMS"),
                                 QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("Base ST"),
                                 QStringLiteral("ST"), QStringLiteral("Frete"), QStringLiteral("Seguro"),
                                 QStringLiteral("Outros"), QStringLiteral("Tipo")});
    // Leaves the first seven columns, NBOOK to VALOR, in view and hides FILIAL to TPPROD. Both
    // bounds are positions in the lists above and must follow any change there.
    for (int c = 7; c < 25; ++c)
        Grid->setColumnHidden(c, true);
    core::LarguraColunas(Grid);
    corpo->addWidget(Grid, 1);

    auto* nf = new QGridLayout;
    corpo->addLayout(nf);
    LblNF = rotulo(this, nf, 0, 0, "LblNF", "NF:");
    LblSerie = rotulo(this, nf, 0, 2, "LblSerie", "Série:");
    LblTpnf = rotulo(this, nf, 0, 4, "LblTpnf", "Tipo:");
    LblNatOp = rotulo(this, nf, 0, 6, "LblNatOp", "Nat. Op.:");
    LblEmissao = rotulo(this, nf, 0, 8, "LblEmissao", "Emissão:");
    TQtde = rotulo(this, nf, 1, 0, "TQtde", "Qtde:");
    TProd = rotulo(this, nf, 1, 2, "TProd", "Produtos:");
    TDesconto = rotulo(this, nf, 1, 4, "TDesconto", "Desconto:");
    TBaseICMS = rotulo(this, nf, 1, 6, "TBaseICMS", "Base ICMS:");
    TICMS = rotulo(this, nf, 1, 8, "TICMS", "ICMS:");
    TBaseST = rotulo(this, nf, 2, 0, "TBaseST", "Base ST:");
    TST = rotulo(this, nf, 2, 2, "TST", "ST:");
    TIPI = rotulo(this, nf, 2, 4, "TIPI", "IPI:");
    TFrete = rotulo(this, nf, 2, 6, "TFrete", "Frete:");
    TSeg = rotulo(this, nf, 2, 8, "TSeg", "Seguro:");
    TOutros = rotulo(this, nf, 3, 0, "TOutros", "Outros:");
    TNF = rotulo(this, nf, 3, 2, "TNF", "Total Nota:");

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFixedHeight(90);
    corpo->addWidget(Memo);

    auto* botoes = new QHBoxLayout;
    corpo->addLayout(botoes);
    BtnImp = core::CriaBotao(this, "BtnImp", "Imprimi&r", 7);
    BtnEmail = core::CriaBotao(this, "BtnEmail", "&Email", 0);
    BtnPlanilha = core::CriaBotao(this, "BtnPlanilha", "&Planilha", 0);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    botoes->addStretch();
    for (QPushButton* b : {BtnImp, BtnEmail, BtnPlanilha, BtnSair})
        botoes->addWidget(b);
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnPlanilha, [this] { BtnPlanilhaClick(); });
    Liga(BtnSair, [this] { setModalResult(ui::mrOk); });

    // Comes last because it writes to labels created above.
    FormCreate();
}

void TFrmVisPed::FormCreate()
{
    core::LISTA_IMAGENS(this);
    // With no customer row the fields come back empty and just the separators remain, here " - ".
    LblCliente->setText(campoCF("CODIGO") + QStringLiteral(" - ") + campoCF("NOME"));
    LblEndereco->setText(campoCF("ENDERECO") + QLatin1Char(' ') + campoCF("NUM") + QLatin1Char(' ') + campoCF("COMPLEMENTO")
                         + QStringLiteral("  ") + campoCF("CEP") + QStringLiteral("  ") + campoCF("CIDADE")
                         + QStringLiteral("  ") + campoCF("ESTADO"));
    LblContato->setText(campoCF("CONTATO") + QStringLiteral("  ") + campoCF("TEL"));
    LblCGC->setText(campoCF("CGC"));
}

// Splitting an empty text would give a list with one empty entry, so an empty memo is turned into
// an empty list and the printouts get no stray blank line.
QStringList TFrmVisPed::LinhasMemo() const
{
    const QString texto = Memo->toPlainText();
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

// Reads one column of the current branch's row in empresa. The column name is joined into the SQL
// because a placeholder can only stand for a value, so pass a literal such as "DIRNFE"; the branch
// itself is bound as a parameter.
QString TFrmVisPed::empresa(const char* coluna) const
{
    return DM->connection()
        .scalar(QStringLiteral("select ") + QString::fromLatin1(coluna) + QStringLiteral(" from empresa where filial=?"),
                {core::principal().vFilial})
        .toString()
        .trimmed();
}

// Reads the order's date back from its label, with a four-digit or a two-digit year, and returns
// an invalid date when neither form fits.
QDate TFrmVisPed::dataPedido() const
{
    const QString t = lblData->text().trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        // Qt reads a two-digit year as 19yy. 15/03/24 becomes 1924 and is moved to 2024, while
        // 15/03/75 stays in 1975; the window runs from 1950 to 2049.
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d;
}

// Works out where the invoice's XML is stored. The result is empty without an invoice number,
// without a readable date, or unless exactly one invoice row matches. A non-empty path proves the
// row, not that the file exists.
QString TFrmVisPed::AchaXML()
{
    const QString nf = LblNF->text().trimmed();
    if (nf.isEmpty())
        return QString();
    const QDate data = dataPedido();
    if (!data.isValid())
        return QString();
    QDate emissao;
    QString arquivo;
    int linhas = 0;
    {
        // Besides number, series, branch and customer, the row must be flagged nossanf, have an
        // XML value and be issued on or after the order's date, which keeps out an older invoice
        // with the same number.
        QSqlQuery& q = DM->connection().select(
            QStringLiteral("select dtemissao, xml from nfiscal where nf=? and serie=? and filial=? and cliforn=?"
                           " and nossanf=? and dtemissao>=? and xml is not null"),
            {nf.toLongLong(), LblSerie->text().trimmed(), core::principal().vFilial, campoCF("CODIGO"), true, data});
        // Only the first row is kept, but a second one is still fetched to detect ambiguity: no
        // row leaves `linhas` at 0, one leaves 1, and two or more stop the loop at 2.
        while (q.next() && ++linhas == 1) {
            emissao = q.value(0).toDate();
            arquivo = q.value(1).toString().trimmed();
        }
        // The query is held by reference and does not end with this block, so it is finished
        // explicitly before empresa() queries the same connection.
        q.finish();
    }
    if (linhas != 1)
        return QString();
    // Folders go by the month of issue, not of the order: an invoice issued on 05/03/2024 is
    // looked for under 202403.
    const QString mes = emissao.toString(QStringLiteral("yyyyMM"));
    const QDir base(empresa("DIRNFE"));
    // Type "CE" has its own tree. Series 001 issued in March 2024 gives SAT001/VENDAS/202403/AD,
    // then the stored value and .xml; this path is returned without looking for the file.
    if (LblTpnf->text().trimmed() == QLatin1String("CE"))
        return base.filePath(QStringLiteral("SAT") + LblSerie->text().trimmed() + QStringLiteral("/VENDAS/") + mes
                             + QStringLiteral("/AD") + arquivo + QStringLiteral(".xml"));
    // The fiscal component names its documents key + "-nfe.xml"; another stored value
    // is the file's own name.
    const QString nome = arquivo.size() == 44 ? arquivo + QStringLiteral("-nfe.xml") : arquivo;
    const QString caminho = base.filePath(mes + QLatin1Char('/') + nome);
    // When AchaArquivo finds nothing, the expected path is returned all the same, so the callers
    // still take the invoice route instead of falling back to the order.
    const QString existente = AchaArquivo(caminho);
    return existente.isEmpty() ? caminho : existente;
}

// Has three outcomes: a path with a type other than "CE" prints the invoice, a path with "CE"
// prints the SAT receipt, and no path prints the order itself with a reprint note.
void TFrmVisPed::BtnImpClick()
{
    core::Ampulheta ampulheta;
    // The item dataset is shared with the grid, so it is put back on its first row before anything
    // prints.
    DM->AuxPed.first();
    XML = AchaXML();
    const QString tpnf = LblTpnf->text().trimmed();
    if (!XML.isEmpty() && tpnf != QLatin1String("CE")) {
        servicosNFeCancelamento().ImprimirNFe(tpnf, XML, LblStatusNF->text() == kCancelada);
        return;
    }
    if (!XML.isEmpty()) {
        if (!servicosNFeCancelamento().ImprimirSAT(XML, QStringLiteral("Venda"), QString())) {
            // The hourglass is switched off first, as the message box waits for the user.
            ampulheta.desliga();
            ui::ui().message(u8("Impressão de SAT"), u8("Ocorreu um erro na Impressão do Cupom"), ui::Icon::Error);
        }
        return;
    }
    const auto& relogio = core::principal().fDataHoraServidor;
    // Without a server clock object, the workstation's date is used in the note.
    const QDate hoje = relogio ? relogio->pegaData() : QDate::currentDate();
    // The note must be in Memo before imprimePedido, which takes its lines from there. It also
    // stays on the form: a second print adds another note, and a later order e-mail carries them
    // too.
    Memo->appendPlainText(QStringLiteral(" "));
    Memo->appendPlainText(QStringLiteral("OBS: reimpresso por ") + core::principal().vUsuario + QStringLiteral(" em ")
                          + formatShortDate(hoje));
    imprimePedido();
}

// Chooses the output by the configured printer model: the two text models are handed to Bib and
// return at once, and any other value builds a graphical report from the labels.
void TFrmVisPed::imprimePedido()
{
    const core::Principal& p = core::principal();
    const QString operacao = lblOP->text();
    const QString nf = LblNF->text().trimmed();
    const QString serie = LblSerie->text().trimmed();
    const int nped = LblNPed->text().trimmed().toInt();
    const QString cliforn = campoCF("CODIGO");
    if (p.vModImp == QLatin1String("Matricial (Texto)")) {
        Bib::ImprimePedidoMatricial(operacao, nf, serie, vOutros, LinhasMemo(), nped, dataPedido(), LblHora->text(),
                                    cliforn);
        return;
    }
    if (p.vModImp == QLatin1String("Mini Impressora")) {
        Bib::ImprimePedidoCupom(operacao, nf, serie, vOutros, LinhasMemo(), nped, dataPedido(), LblHora->text(), cliforn);
        return;
    }
    // TFrmRPed is used when the branch's VLNF is "L", or for an operation other than "Venda" and
    // "Orçamento". A "Venda" in a branch with another VLNF value gets TFrmRPed2.
    const bool comLista = empresa("VLNF") == QLatin1String("L")
        || (operacao != QLatin1String("Venda") && operacao != u8("Orçamento"));
    std::unique_ptr<core::TFrmRelPedido> r;
    if (comLista) {
        r = std::make_unique<core::TFrmRPed>(this);
        r->Tbruto = TProd->text();
    } else {
        r = std::make_unique<core::TFrmRPed2>(this);
    }
    r->titulo = operacao + u8(" Nº: ") + LblNPed->text();
    // Number 123 with series 1 gives "N.Fiscal: 123 Série: 1". An empty series drops its part, and
    // without a number the whole text is empty.
    r->NF = nf.isEmpty() ? QString()
                         : QStringLiteral("N.Fiscal: ") + nf + (serie.isEmpty() ? QString() : u8(" Série: ") + serie);
    r->DtEmissao = lblData->text() + QLatin1Char(' ') + LblHora->text();
    r->ENDERECO = LblEndereco->text();
    r->Memo = LinhasMemo();
    r->TNF = TNF->text();
    // The report's Toutros is left untouched unless there is an amount above zero.
    if (vOutros > 0)
        r->Toutros = TOutros->text();
    // The printer has to be set before ImprimeRelatorio, which prints straight away.
    r->printerIndex = r->SelImp();
    ImprimeRelatorio(*r);
    // Puts the shared dataset back on its first row for the grid once the report has used it.
    DM->AuxPed.first();
}

void TFrmVisPed::ImprimeRelatorio(core::TFrmRelPedido& r)
{
    // The test stops at an empty printer list, so Imprime is not called then. Both cases end in
    // the same error message, which shows the report's own reason if there is one and otherwise
    // says that no printer is available.
    if (nvx::report::installedPrinters().isEmpty() || !r.Imprime()) {
        const QString motivo = r.QR.printError();
        ui::error(u8("Não foi possível imprimir o pedido: ")
                  + (motivo.isEmpty() ? u8("não há impressora disponível nesta estação") : motivo));
    }
}

// With an XML path the invoice service sends the mail; without one, the mail form opens with the
// order's data. An invoice number alone is not enough for the first route.
void TFrmVisPed::BtnEmailClick()
{
    core::Ampulheta ampulheta;
    XML = AchaXML();
    if (!XML.isEmpty()) {
        QString email = campoCF("EMAILNFE");
        // The address kept for invoices is preferred, with the general one as fallback; if both
        // are blank, an empty address is passed on.
        if (email.isEmpty())
            email = campoCF("EMAIL");
        QString emailTransp;
        // The carrier's address is looked up only when Transp holds a code; otherwise it goes on
        // empty.
        if (!Transp.trimmed().isEmpty())
            emailTransp = DM->connection()
                              .scalar(QStringLiteral("select email from transp where codigo=?"), {Transp.trimmed()})
                              .toString()
                              .trimmed();
        ampulheta.desliga();
        servicosNFeCancelamento().EnviarEmail(LblTpnf->text().trimmed(), XML, email, LblNF->text().trimmed(),
                                              LblSerie->text().trimmed(), emailTransp, campoCF("NOME"), campoCF("FJ"));
        return;
    }
    mail::TFrmEmail e(this);
    const QString nf = LblNF->text().trimmed();
    const QString operacao = Bib::DescricaoOP(vOP);
    // An invoice whose XML could not be determined is still described by its own number here; the
    // order number is shown only when there is no invoice.
    if (!nf.isEmpty()) {
        e.LblOp->setText(QStringLiteral("NFiscal:"));
        e.LblDescricao->setText(nf + QStringLiteral(" - ") + lblData->text() + QStringLiteral(" - ") + operacao);
    } else {
        e.LblOp->setText(QStringLiteral("Pedido:"));
        e.LblDescricao->setText(LblNPed->text() + QStringLiteral(" - ") + lblData->text() + QStringLiteral(" - ")
                                + operacao);
    }
    e.vNPed = LblNPed->text();
    e.MemoEmail->setPlainText(Memo->toPlainText());
    // Called once the labels, vNPed and the memo text are in place, and before the form is shown.
    e.Corpo_Pedido();
    // The form is modal, so the hourglass must be off before it waits for the user.
    ampulheta.desliga();
    e.showModal();
}

} // namespace nvx::invoicing
