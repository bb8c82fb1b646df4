/*
 * Sends the boleto e-mails waiting in the shared list DM->MalaDir and records the outcome on each
 * row. The NF field carries the whole state: the grid draws it as a picture, the double click and
 * the mark button change it, and BtnImpClick sends the rows holding "S". Nothing here assigns
 * QtEmails, so whoever opens the form has to set it, along with the starting Qtde, to match the
 * list.
 */
#include "receivables/tfrmemailbol.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "mail/tfrmemail.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/net/mensagemmime.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// The state column as its picture: "S" to send, "E" sent, "R" not sent.
class GradeEmails : public QIdentityProxyModel {
public:
    GradeEmails(db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    // Only the NF column is changed: its text is suppressed and its value becomes a picture, with
    // none for an unmarked row. The value is read by row number through valueAt, so painting does
    // not move the list's cursor.
    QVariant data(const QModelIndex& index, int role) const override
    {
        db::DataSet* ds = fonte_->dataSet();
        const int campo = fonte_->fieldIndex(index.column());
        if (!ds || campo < 0 || ds->field(campo).name().compare(QLatin1String("NF"), Qt::CaseInsensitive) != 0)
            return QIdentityProxyModel::data(index, role);
        if (role == Qt::DisplayRole)
            return QVariant();
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        const QString nf = ds->valueAt(index.row(), campo).toString().trimmed();
        return nf == QLatin1String("S")   ? QVariant(core::ImagemSN(0))
               : nf == QLatin1String("E") ? QVariant(core::ImagemSN(2))
               : nf == QLatin1String("R") ? QVariant(core::ImagemSN(3))
                                          : QVariant();
    }

private:
    db::DataSetModel* fonte_;
};

// An address the message can go to: every recipient of the text well formed.
bool enderecoUtil(const QString& texto)
{
    const QStringList enderecos = net::MensagemMime::divideEnderecos(texto.trimmed());
    if (enderecos.isEmpty())
        return false;
    for (const QString& e : enderecos)
        if (!net::MensagemMime::enderecoValido(e))
            return false;
    return true;
}

} // namespace

TFrmEmailBol::TFrmEmailBol(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEmailBol"));
    setWindowTitle(QStringLiteral("Boletos"));
    LblProcesso->setText(QStringLiteral("Envio de Boletos por Email"));
    resize(760, 480);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes ou tecle ENTER para Marcar/Desmarcar"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::DataSetModel(&DM->MalaDir, DBGrid1);
    modelo->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ASSIN"), QStringLiteral("NPED"),
                        QStringLiteral("NF")},
                       {u8("Código"), QStringLiteral("Nome"), QStringLiteral("Email"), QStringLiteral("Qtde"),
                        QStringLiteral("Imp")});
    DBGrid1->setModel(new GradeEmails(modelo, DBGrid1));
    auto* rodape = new QWidget(this);
    auto* linha = new QHBoxLayout(rodape);
    Total = core::CriaRotulo(rodape, "Total");
    QtEnv = core::CriaRotulo(rodape, "QtEnv");
    linha->addWidget(Total, 1);
    linha->addWidget(QtEnv);
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    raiz->insertSpacing(0, 34);
    raiz->insertWidget(1, DBGrid1, 1);
    raiz->insertWidget(2, rodape);

    BtnVis->setText(QStringLiteral("&Desmarcar"));
    BtnImp->setText(QStringLiteral("&Enviar"));
    Liga(BtnImp, [this] { BtnImpClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &QTableView::activated, this, [this] { core::Protegido([this] { DBGrid1DblClick(); }); });
    // Keeps the list's record on the grid's current row, which DBGrid1DblClick edits. Rows count
    // from 0 and records from 1; the comparison avoids setting a position the list already has.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [](const QModelIndex& i) {
        if (i.isValid() && DM->MalaDir.recNo() != i.row() + 1)
            DM->MalaDir.setRecNo(i.row() + 1);
    });
    LISTA_IMAGENS(this);
}

void TFrmEmailBol::mostraQtde()
{
    QtEnv->setText(QStringLiteral("Enviar: ") + QString::number(Qtde));
}

void TFrmEmailBol::DBGrid1DblClick()
{
    db::DataSet& m = DM->MalaDir;
    if (m.isEmpty())
        return;
    // Only "S" counts as marked, so a row already sent ("E") or not sent ("R") goes back to "S"
    // and can be tried again.
    const bool marcado = m[QStringLiteral("NF")].asString().trimmed() == QLatin1String("S");
    m.edit();
    m[QStringLiteral("NF")] = marcado ? QString() : QStringLiteral("S");
    m.post();
    Qtde += marcado ? -1 : 1;
    mostraQtde();
}

void TFrmEmailBol::BtnVisClick(QObject*)
{
    db::DataSet& m = DM->MalaDir;
    // The button's caption is the only record of which action comes next; changing the text here
    // or in the constructor without the other breaks the switch.
    const bool desmarca = BtnVis->text() == QLatin1String("&Desmarcar");
    const int linha = m.recNo();
    for (m.first(); !m.eof(); m.next()) {
        m.edit();
        m[QStringLiteral("NF")] = desmarca ? QString() : QStringLiteral("S");
        m.post();
    }
    // The loop ends past the last row, so the former position is restored; an empty list has none
    // to go back to.
    if (linha > 0)
        m.setRecNo(linha);
    BtnVis->setText(desmarca ? QStringLiteral("&Todos") : QStringLiteral("&Desmarcar"));
    // After marking all rows the count is taken from QtEmails, not counted in the loop.
    Qtde = desmarca ? 0 : QtEmails;
    mostraQtde();
}

// Goes through the list once and sends the marked rows. Each handled row leaves "S" for "E" or
// "R", so pressing the button again does not resend it unless it is marked once more.
void TFrmEmailBol::BtnImpClick()
{
    if (Qtde == 0)
        return;
    db::DataSet& m = DM->MalaDir;
    core::contexto().Op = QStringLiteral("Outras");
    const QString assunto = QStringLiteral("Boleto ") + DM->Empr[QStringLiteral("NOME")].asString().trimmed();
    const bool kw = DM->Base[QStringLiteral("CODIGO")].asString().trimmed() == QLatin1String("3104");
    const QString pasta = core::principal().Dirdados + QStringLiteral("boletos/");
    QtEnviados = 0;
    {
        mail::TFrmEmail email(this);
        // With its own messages off, the e-mail form does not stop the run at each customer; the
        // totals are shown once at the end.
        email.MostraMsg = false;
        for (m.first(); !m.eof(); m.next()) {
            if (m[QStringLiteral("NF")].asString().trimmed() != QLatin1String("S"))
                continue;
            const QString para = m[QStringLiteral("ASSIN")].asString().trimmed();
            // Stays false for an unusable address, so that row ends as "R" just like a failed
            // sending.
            bool enviou = false;
            // A row without a usable address is not sent, with no connection made.
            if (enderecoUtil(para)) {
                email.Emailto->setText(para);
                email.EdAssunto->setText(assunto);
                if (kw)
                    email.Corpo_BoletoKW();
                else
                    email.Corpo_Boleto();
                // The one form serves every customer: each message carries only its own PDF.
                email.Anexos.clear();
                email.AnexoBoleto(pasta + m[QStringLiteral("ENDERECO")].asString().trimmed());
                email.EnviaEmail();
                enviou = email.Enviou;
            }
            m.edit();
            m[QStringLiteral("NF")] = enviou ? QStringLiteral("E") : QStringLiteral("R");
            m.post();
            if (enviou)
                ++QtEnviados;
            // Lets the window repaint between messages, so the pictures change while the run goes
            // on.
            QCoreApplication::processEvents();
        }
    }
    m.first();
    // What was not sent is the difference: with 5 marked and 3 sent, the message gives 3 and 2.
    ui::showMessage(QStringLiteral("Emails Enviados: ") + QString::number(QtEnviados) + u8("  Não Enviados: ")
                    + QString::number(Qtde - QtEnviados));
}

} // namespace nvx::receivables
