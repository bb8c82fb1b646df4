/*
 * Finds open boletos by document, invoice or customer, lets amounts be typed on each row and
 * writes the list off in one go. BtnFiltrarClick loads AxRec from movfin; from then on the edit
 * and post handlers move total_ and baixado_ by difference, and totais refreshes the label and the
 * write-off button. BtnOKClick copies the rows into plain structs, has ChecaBaixaBoletos accept
 * them and hands them to BaixaBoletos.
 */
#include "receivables/tfrmbxbl.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/baixaboletos.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/listabaixa.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace nvx::receivables {

namespace {

const QString kCaptionBxbl = QStringLiteral("Baixa de Boletos");


} // namespace

TFrmBxbl::TFrmBxbl(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBxbl"));
    setWindowTitle(kCaptionBxbl);
    resize(900, 520);
    auto* g = new QGridLayout(this);
    const auto campo = [this](const char* nome, const char* dica) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (dica)
            e->setToolTip(u8(dica));
        return e;
    };
    g->addWidget(core::CriaRotulo(this, "Label1", "Numero"), 0, 0);
    EdtNdocto = campo("EdtNdocto", "Digite o número do documento");
    g->addWidget(EdtNdocto, 0, 1);
    g->addWidget(core::CriaRotulo(this, "Label2", "N.Fiscal"), 0, 2);
    EdtNFiscal = campo("EdtNFiscal", "Digite o número da nota fiscal");
    g->addWidget(EdtNFiscal, 0, 3);
    g->addWidget(core::CriaRotulo(this, "Label3", "Cliente:"), 1, 0);
    EdtCF = campo("EdtCF", nullptr);
    g->addWidget(EdtCF, 1, 1);
    BtnCF = core::CriaBotao(this, "BtnCF", "&C");
    g->addWidget(BtnCF, 1, 2);
    LblCF = core::CriaRotulo(this, "LblCF");
    g->addWidget(LblCF, 1, 3);
    LbSPC = core::CriaRotulo(this, "LbSPC", "SPC/SERASA");
    LbSPC->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LbSPC->hide();
    g->addWidget(LbSPC, 1, 4);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar");
    g->addWidget(BtnFiltrar, 1, 5);

    CriaListaBaixa(AxRec);
    Grid = CriaGradeBaixa(this, &AxRec,
                          {"FILIAL", "TIPO", "NF", "NDOCTO", "DTVENCTO", "VALOR", "VALORPG", "JUROS", "MULTA", "TOTAL", "DESCR"},
                          {"Fil", "Tp", "NFiscal", u8("Nº Docto"), "Vencto", "Valor", "Vl Baixado", "Juros/Multa", "Desconto",
                           "Total", u8("Descrição")},
                          {"VALORPG", "JUROS", "MULTA", "DESCR"});
    g->addWidget(Grid, 2, 0, 1, 6);
    vlutil = core::CriaRotulo(this, "vlutil", "Total: 0,00");
    g->addWidget(vlutil, 3, 0, 1, 2);
    g->addWidget(core::CriaRotulo(this, "Label4", "Dt Baixa:"), 3, 2);
    DtBaixa = campo("DtBaixa", nullptr);
    g->addWidget(DtBaixa, 3, 3);
    BtnJuros = core::CriaBotao(this, "BtnJuros", "&Juros");
    BtnOK = core::CriaBotao(this, "BtnOK", "&Baixar");
    BtnOK->setEnabled(false);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair");
    g->addWidget(BtnJuros, 4, 3);
    g->addWidget(BtnOK, 4, 4);
    g->addWidget(BtnCancelar, 4, 5);

    // No row is ever added by hand; edits keep the running totals.
    RecusaInsercao(AxRec, true);
    // Works as a pair with afterPost: the old values are kept here and only the difference is
    // added later. A TOTAL changed from 100,00 to 110,00 raises total_ by 10,00 without a pass
    // over the list.
    AxRec.beforeEdit = [this](db::DataSet& ds) {
        totalAntes_ = ValorDoCampo(ds, "TOTAL");
        pgAntes_ = ValorDoCampo(ds, "VALORPG");
    };
    // ConfereLinhaBaixa sees the row before it is stored, so afterPost sums the values as finally
    // posted.
    AxRec.beforePost = [](db::DataSet& ds) {
        ConfereLinhaBaixa(ds);
    };
    AxRec.afterPost = [this](db::DataSet& ds) {
        total_ += ValorDoCampo(ds, "TOTAL") - totalAntes_;
        baixado_ += ValorDoCampo(ds, "VALORPG") - pgAntes_;
        totais();
    };

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnJuros, [this] { BtnJurosClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnCancelar, [this] { close(); });
    // Qt emits editingFinished on Enter as well as on loss of focus, so the other criteria are
    // also cleared when a field is confirmed with Enter.
    for (QLineEdit* e : {EdtNdocto, EdtNFiscal, EdtCF}) {
        core::AoEnter(e, [this] { BtnFiltrarClick(); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { core::Protegido([this, e] { EdtNFiscalExit(e); }); });
    }
    // textChanged fires for setText too, so a new code filled in by the filter or the picker goes
    // through the same name lookup as a typed one.
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCFChange(); }); });
}

void TFrmBxbl::formShow()
{
    DtBaixa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// The two lines follow different sums: the label shows TOTAL, while the button depends on VALORPG,
// so a list with nothing paid cannot be written off.
void TFrmBxbl::totais()
{
    vlutil->setText(QStringLiteral("Total: ") + TextoValor(total_));
    BtnOK->setEnabled(positivo(baixado_));
}

void TFrmBxbl::EdtNFiscalExit(QLineEdit* campo)
{
    // Leaving an empty field clears nothing, so tabbing across it keeps a criterion typed
    // elsewhere.
    if (campo->text().trimmed().isEmpty())
        return;
    const QSignalBlocker b1(EdtNdocto), b2(EdtNFiscal);
    if (campo == EdtNdocto || campo == EdtNFiscal) {
        (campo == EdtNdocto ? EdtNFiscal : EdtNdocto)->clear();
        // EdtCF is not blocked, so this runs EdtCFChange, which ignores the empty code; the name
        // therefore has to be cleared separately.
        EdtCF->clear();
        LblCF->clear();
    } else {
        EdtNdocto->clear();
        EdtNFiscal->clear();
    }
}

void TFrmBxbl::EdtCFChange()
{
    const QString codigo = EdtCF->text().trimmed();
    // Runs at each change of the text, so the lookup waits for at least six characters. The name
    // is read from DM->CF only after AbreCliforn reports success.
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblCF->setText(core::DM->CF[QStringLiteral("NOME")].asString().trimmed());
}

void TFrmBxbl::BtnCFClick()
{
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
    if (escolhido.isEmpty())
        return;
    EdtCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
    // setText does not emit editingFinished, so EdtNFiscalExit does not run for a picked customer
    // and the other two criteria are cleared by hand.
    EdtNdocto->clear();
    EdtNFiscal->clear();
    BtnFiltrar->setFocus();
}

void TFrmBxbl::BtnFiltrarClick()
{
    const QString doc = EdtNdocto->text().trimmed();
    const QString nf = EdtNFiscal->text().trimmed();
    const QString cf = EdtCF->text().trimmed();
    if (doc.isEmpty() && nf.isEmpty() && cf.isEmpty()) {
        ui::error(u8("Digite um número de boleto, nota ou selecione o cliente antes de continuar"));
        EdtNdocto->setFocus();
        return;
    }
    // Emptied before the search, so one that finds nothing leaves an empty list and a disabled
    // write-off button.
    AxRec.emptyDataSet();
    total_ = baixado_ = {};
    totais();
    QString condicao;
    QVariant valor;
    // The length of the document text picks the column: twelve characters search nrobanco, eight
    // search ndocto. Either one takes precedence over an invoice or a customer that is also filled
    // in.
    if (doc.size() == 12) {
        condicao = QStringLiteral("nrobanco=:v");
        valor = doc;
    } else if (doc.size() == 8) {
        condicao = QStringLiteral("ndocto=:v");
        valor = doc;
    } else if (!nf.isEmpty()) {
        bool ok = false;
        // The invoice is bound as an integer; letters or a number too large for an int make toInt
        // fail and stop the search.
        valor = nf.toInt(&ok);
        if (!ok) {
            ui::error(u8("Número de nota fiscal inválido"));
            EdtNFiscal->setFocus();
            return;
        }
        condicao = QStringLiteral("nf=:v");
    } else {
        condicao = QStringLiteral("cliforn=:v");
        valor = cf;
    }
    db::Query q(&core::DM->connection());
    // Only one of the fixed conditions above is joined to the text; what the user typed goes in as
    // the parameter v.
    q.setSql(QStringLiteral("select * from movfin where baixa='N' and fpg='BR' and ") + condicao
             + QStringLiteral(" order by dtpgto, nreg"));
    q.setParam(QStringLiteral("v"), valor);
    q.open();
    if (q.eof()) {
        ui::error(u8("Não existem boletos em aberto com estes critérios"));
        EdtCF->setFocus();
        return;
    }
    // The customer of the first row is shown for the whole list, which fills in the customer when
    // the search was by document or invoice.
    const QString cliente = q[QStringLiteral("CLIFORN")].asString().trimmed();
    EdtCF->setText(cliente);
    if (!cliente.isEmpty()) {
        const QVariant spc = core::DM->connection().scalar(
            QStringLiteral("select spc from cliforn where tipo='C' and codigo=?"), {cliente});
        if (!spc.isNull())
            LbSPC->setVisible(spc.toBool());
    }
    // Insertion is refused outside this load. The refusal must be lifted before AcrescentaTitulo
    // adds rows and restored before the grid is live again.
    RecusaInsercao(AxRec, false);
    AxRec.disableControls();
    for (; !q.eof(); q.next())
        AcrescentaTitulo(AxRec, q, false, true);
    RecusaInsercao(AxRec, true);
    AxRec.enableControls();
    // Drops whatever the load added through afterPost, so the sums count only changes made after
    // it.
    total_ = baixado_ = {};
    totais();
    AxRec.first();
}

void TFrmBxbl::BtnJurosClick()
{
    JurosDaLinha(this, AxRec);
}

void TFrmBxbl::BtnOKClick()
{
    ContextoBaixaBoletos ctx;
    ctx.hoje = QDate::currentDate();
    if (!Bib::TentaConverteData(DtBaixa->text(), &ctx.dtBaixa)) {
        ui::error(u8("Data inválida"));
        DtBaixa->setFocus();
        return;
    }
    ctx.nomeCliente = LblCF->text();
    // Base is read only when it is open and on a row; otherwise parcelaUnica is false.
    ctx.parcelaUnica = core::DM->Base.active() && !core::DM->Base.eof()
        && core::DM->Base[QStringLiteral("PARC_UNICA")].asBoolean();
    QList<BoletoBaixa> linhas;
    // No row is skipped here, so the check and the write-off also receive the rows with no amount
    // paid.
    for (AxRec.first(); !AxRec.eof(); AxRec.next()) {
        BoletoBaixa b;
        b.nreg = AxRec[QStringLiteral("NREG")].asInteger();
        b.nped = AxRec[QStringLiteral("NPED")].asInteger();
        b.nf = AxRec[QStringLiteral("NF")].asInteger();
        b.tipo = AxRec[QStringLiteral("TIPO")].asString().trimmed();
        b.ndocto = AxRec[QStringLiteral("NDOCTO")].asString().trimmed();
        b.serie = AxRec[QStringLiteral("SERIE")].asString().trimmed();
        b.descr = AxRec[QStringLiteral("DESCR")].asString();
        b.vendedor = AxRec[QStringLiteral("VENDEDOR")].asString();
        b.comissao = AxRec[QStringLiteral("COMISSAO")].asFloat();
        b.valor = ValorDoCampo(AxRec, "VALOR");
        b.valorpg = ValorDoCampo(AxRec, "VALORPG");
        b.juros = ValorDoCampo(AxRec, "JUROS");
        b.multa = ValorDoCampo(AxRec, "MULTA");
        b.descPUnica = ValorDoCampo(AxRec, "DESC_P_UNICA");
        linhas << b;
    }
    // An empty text means the list was accepted.
    const QString recusa = ChecaBaixaBoletos(linhas, ctx);
    if (!recusa.isEmpty()) {
        ui::error(recusa);
        DtBaixa->setFocus();
        return;
    }
    // Only ErroBaixa becomes a message here; other exceptions leave the method before the list is
    // cleared.
    try {
        BaixaBoletos(core::DM->connection(), linhas, ctx);
    } catch (const ErroBaixa& e) {
        // The list stays as typed; the user filters again.
        ui::error(e.mensagem());
        return;
    }
    EdtCF->clear();
    LblCF->clear();
    AxRec.emptyDataSet();
    total_ = baixado_ = {};
    totais();
    EdtCF->setFocus();
}

// The enabled button doubles as the sign of unfinished work, since totais enables it only while
// baixado_ is positive. After a mere search, or after a successful write-off, the form closes
// without asking.
bool TFrmBxbl::formCloseQuery()
{
    return !BtnOK->isEnabled() || ui::confirm(u8("Existem lançamentos efetuados. Abandonar?"), kCaptionBxbl);
}

} // namespace nvx::receivables
