/*
 * Lists a branch's receipts in a grid and lets the selected one be previewed, printed or
 * cancelled. BtnFiltrarClick turns the fields into condicao_ and valores_, and abreLista builds
 * the query from that pair, so the list can be reopened after a cancellation without reading the
 * fields again. Showing and cancelling both act on the current record of Rec, which clicks on the
 * grid move. The receipt's lines and customer are opened in the shared data module DM before any
 * output starts.
 */
#include "receivables/tfrmconsrec.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/impressao/impressaotexto.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/estornorecibo.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrrec.h"
#include "receivables/tfrmvisrec.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

const QString kCaption = QStringLiteral("Consulta de Recibos do Cliente");

// The name column of a cancelled receipt carries "CANCELADO" in red, to the right.
class NomeCancelado : public QStyledItemDelegate {
public:
    NomeCancelado(db::Query* rec, QObject* pai) : QStyledItemDelegate(pai), rec_(rec) {}
    // Draws the normal cell first, then reads USCANC of the painted row by moving the query's
    // cursor to it. View rows count from 0 and record numbers from 1, so row 4 is record 5.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        QStyledItemDelegate::paint(p, opcao, i);
        if (!rec_->active() || i.row() >= rec_->recordCount())
            return;
        // The other methods act on the current record, so the position is kept here and put back
        // before the method can return. Without that, a repaint would change which receipt is
        // printed or cancelled.
        const int atual = rec_->recNo();
        rec_->setRecNo(i.row() + 1);
        const bool cancelado = !(*rec_)[QStringLiteral("USCANC")].asString().trimmed().isEmpty();
        rec_->setRecNo(atual);
        if (!cancelado)
            return;
        // The painter goes on to draw other cells, so the red pen must not outlive this one.
        p->save();
        p->setPen(Qt::red);
        // The mark starts 430 pixels into the cell, which leaves it 90 of the 520 the constructor
        // gives the column. The two numbers have to change together.
        p->drawText(opcao.rect.adjusted(430, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("CANCELADO"));
        p->restore();
    }

private:
    // Borrowed from the form. Its row order must be that of the model being painted, since paint
    // turns a view row straight into a record number.
    db::Query* rec_;
};

} // namespace

TFrmConsRec::TFrmConsRec(QWidget* parent) : core::TFrmModFiltro(parent), Rec(&DM->connection())
{
    setObjectName(QStringLiteral("FrmConsRec"));
    setWindowTitle(kCaption);
    LblProcesso->setText(kCaption);
    resize(820, 520);
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    EdtRecibo = CampoCriterio(g, new QLineEdit(corpo), "EdtRecibo", "Recibo", 0);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 1);
    BtnCF = CampoCriterio(g, core::CriaBotao(corpo, "BtnCF", "&C"), "BtnCF", "", 2);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(corpo, "LblCF", "Todos os clientes"), "LblCF", "", 3);
    DtInicio = CampoCriterio(g, new QLineEdit(corpo), "DtInicio", "Período:", 4);
    DtFim = CampoCriterio(g, new QLineEdit(corpo), "DtFim", "a", 5);
    BtnFiltrar = CampoCriterio(g, core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5), "BtnFiltrar", "", 6);
    BtnFiltrar->setAutoDefault(false);
    v->addLayout(g);
    Grid = new QTableView(corpo);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::DataSetModel(&Rec, Grid);
    modelo->setColumns({QStringLiteral("RECIBO"), QStringLiteral("DTCAD"), QStringLiteral("NOME"), QStringLiteral("VALOR")},
                       {QStringLiteral("Recibo"), QStringLiteral("Data"), QStringLiteral("Cliente"), QStringLiteral("Valor")});
    Grid->setModel(modelo);
    // Column 2 is NOME in the list given to setColumns; if the columns are reordered, this index
    // and the one of the width change too.
    Grid->setItemDelegateForColumn(2, new NomeCancelado(&Rec, Grid));
    Grid->setColumnWidth(2, 520);
    v->addWidget(Grid, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    BtnCancelar = core::CriaBotao(Panel1, "BtnCancelar", "&Cancelar", 0, "Cancelar Recibo");
    BtnCancelar->setAutoDefault(false);
    BtnCancelar->setGeometry(BtnSair->x() - 100, BtnSair->y(), BtnSair->width(), BtnSair->height());
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });
    LigaCliente(this, BtnCF, DBCF, LblCF, false);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && Rec.active())
            Rec.setRecNo(i.row() + 1);
    });
    // Sets the record itself before opening it. Grid goes along as the Sender, which BtnVisClick
    // takes as a preview because it is not BtnImp.
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        core::Protegido([this, i] {
            if (i.isValid() && Rec.active())
                Rec.setRecNo(i.row() + 1);
            BtnVisClick(Grid);
        });
    });
    core::LISTA_IMAGENS(this);
}

TFrmConsRec::~TFrmConsRec() = default;

// The period starts as the last seven days by the server's date, not the workstation's: opened on
// the 15th, it runs from the 8th to the 15th.
void TFrmConsRec::FormShow()
{
    const QDate hoje = core::agoraServidor().date();
    DtInicio->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    DtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    BtnCancelar->setEnabled(core::DireitoUsuario("ADMIN"));
}

// Recibos and Clientes belong to the shared data module and would stay open after this form is
// gone.
void TFrmConsRec::formClose()
{
    DM->Recibos.close();
    Rec.close();
    DM->Clientes.close();
}

void TFrmConsRec::BtnCFClick()
{
    BtnCF->click();
}

void TFrmConsRec::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
}

// A receipt number, when typed, is the whole search: period and customer are left out of the
// condition, though the two dates must still be valid. Without a number the period applies,
// narrowed by the customer if there is one.
void TFrmConsRec::BtnFiltrarClick()
{
    const QString numero = EdtRecibo->text().trimmed();
    bool ok = true;
    const int recibo = numero.isEmpty() ? 0 : numero.toInt(&ok);
    if (!ok) {
        ui::warning(u8("Número de recibo inválido"));
        EdtRecibo->setFocus();
        return;
    }
    if (!DatasValidas(DtInicio, DtFim))
        return;
    // The position in valores_ is the number of the parameter, with the branch at 0 for :p0. A
    // search by period and customer holds branch, start, end and customer for :p0 to :p3, so a new
    // condition must add its values in the order of its parameters.
    valores_ = {core::principal().vFilial};
    if (!numero.isEmpty()) {
        condicao_ = QStringLiteral(" and r.recibo=:p1");
        valores_ << recibo;
    } else {
        QDate inicio, fim;
        Bib::TentaConverteData(DtInicio->text(), &inicio);
        Bib::TentaConverteData(DtFim->text(), &fim);
        condicao_ = QStringLiteral(" and r.dtcad between :p1 and :p2");
        valores_ << inicio << fim;
        if (!DBCF->text().trimmed().isEmpty()) {
            condicao_ += QStringLiteral(" and r.cliente=:p3");
            valores_ << DBCF->text().trimmed();
        }
    }
    abreLista();
    if (Rec.isEmpty())
        ui::warning(u8("Não existem recibos com estes critérios"));
}

// The join is an inner one: a receipt whose customer has no cliforn row of type 'C' does not
// appear in the list.
void TFrmConsRec::abreLista()
{
    Rec.close();
    Rec.setSql(QStringLiteral("select r.recibo, r.dtcad, r.cliente, r.descricao, c.nome, r.valor, r.usuario, r.dtcanc, "
                              "r.uscanc from ctrrec r join cliforn c on c.codigo=r.cliente and c.tipo='C' "
                              "where r.filial=:p0")
               + condicao_ + QStringLiteral(" order by r.recibo"));
    for (int i = 0; i < valores_.size(); ++i)
        Rec.setParam(QStringLiteral("p%1").arg(i), valores_[i]);
    Rec.open();
}

bool TFrmConsRec::listaAberta()
{
    return Rec.active() && !Rec.isEmpty();
}

// The Sender chooses between printing (BtnImp) and preview, and the printer model chooses between
// the report form TFrmRRec and the text output.
void TFrmConsRec::BtnVisClick(QObject* Sender)
{
    if (!listaAberta())
        return;
    const int recibo = Rec[QStringLiteral("RECIBO")].asInteger();
    const QString cliente = Rec[QStringLiteral("CLIENTE")].asString().trimmed();
    const QString descricao = Rec[QStringLiteral("DESCRICAO")].asString().trimmed();
    const QDate data = Rec[QStringLiteral("DTCAD")].asDate();
    DM->Recibos.close();
    DM->Recibos.setSql(QStringLiteral("select * from recibos where recibo=:r order by dc, nreg"));
    DM->Recibos.setParam(QStringLiteral("r"), recibo);
    DM->Recibos.open();
    Bib::AbreCliforn(QStringLiteral("C"), cliente);
    const bool imprimir = Sender == BtnImp;
    if (core::principal().vModImp != QLatin1String("Matricial (Texto)")) {
        TFrmRRec r;
        DadosRecibo d;
        d.recibo = recibo;
        d.cliente = cliente;
        d.titulo = windowTitle();
        d.data = data;
        d.descricao = descricao;
        d.cancelado = !Rec[QStringLiteral("USCANC")].asString().trimmed().isEmpty();
        r.Prepara(d);
        if (imprimir)
            r.Imprime();
        else
            r.QRPreview();
        return;
    }
    if (imprimir) {
        Bib::ImprimeRecibo(QString::number(recibo), descricao);
        return;
    }
    TFrmVisRec f;
    f.NRec->setText(QString::number(recibo));
    f.lblData->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
    f.LblTotal->setText(Bib::FormataNumero("###,##0.00", Rec[QStringLiteral("VALOR")].asFloat()));
    f.LblDescr->setText(descricao);
    f.showModal();
}

// All refusals and questions come before the write, so leaving at any of them changes nothing.
void TFrmConsRec::BtnCancelarClick()
{
    if (!listaAberta())
        return;
    // The right is the user's, whatever state the button was left in.
    if (!core::DireitoUsuario("ADMIN")) {
        ui::warning(u8("Somente um administrador pode cancelar recibos."), QStringLiteral("Cancelamento de Recibo"));
        return;
    }
    const int recibo = Rec[QStringLiteral("RECIBO")].asInteger();
    // The check answers with the text of the refusal; an empty text lets the cancellation go on.
    const QString recusa = ChecaCancelamentoRecibo(DM->connection(), recibo);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    if (!ui::confirm(u8("Você irá cancelar este recibo, estornando todas as baixas. Continuar?"),
                     QStringLiteral("Cancelamento de Recibo")))
        return;
    if (FechamentoDoRecibo(DM->connection(), recibo) > 0
        && !ui::confirm(u8("O Caixa deste pedido já foi fechado. Continuar a operação?"), QStringLiteral("Atenção!")))
        return;
    QString motivo;
    // A reason is required: closing the input or leaving only blanks gives up the cancellation.
    if (!ui::ui().inputText(QStringLiteral("Cancelamento de Recibo"), QStringLiteral("Motivo:"), motivo)
        || motivo.trimmed().isEmpty())
        return;
    CancelamentoRecibo c;
    c.recibo = recibo;
    c.motivo = motivo.trimmed();
    c.usuario = core::principal().vUsuario;
    c.filial = core::principal().vFilial;
    c.caixa = core::principal().vNCaixa;
    c.hoje = core::agoraServidor().date();
    try {
        CancelaRecibo(DM->connection(), c);
    } catch (const ErroRecibo& e) {
        // The list is read again on a refusal too, so that it shows the receipt as the database
        // now has it.
        abreLista();
        ui::warning(e.mensagem(), QStringLiteral("Cancelamento de Recibo"));
        return;
    }
    abreLista();
    // Reopening the query loses the position, so the receipt just cancelled is made current again.
    Rec.locate(QStringLiteral("RECIBO"), recibo);
    ui::showMessage(u8("Recibo Cancelado e Baixas estornadas!"), QStringLiteral("Cancelamento de Recibo"));
}

} // namespace nvx::receivables
