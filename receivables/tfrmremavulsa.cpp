/*
 * Lets the user pick single boletos of a bank and send them again in a file of their own.
 * BtnFiltrarClick turns one criterion into a condition, opens DM->Bol with it and loads Lista,
 * where rows are marked. BtnOKClick and BtnVisClick then share preencheMarcados(), which hands the
 * marked rows on before anything is delivered or printed. The labels for count and total are
 * refreshed from Lista after each change, so they match the figures passed to entrega().
 */
#include "receivables/tfrmremavulsa.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "receivables/utilboletos.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace nvx::receivables {

using core::DM;

namespace {
// The field that holds a row's mark. The list, its "Arq" column and PreencheMarcados must all use
// the same name, hence one constant.
const QString kMarca = QStringLiteral("VISBAIXA");
}

TFrmRemAvulsa::TFrmRemAvulsa(QWidget* parent) : TFrmRemessaBoletos(parent)
{
    setObjectName(QStringLiteral("FrmRemAvulsa"));
    setWindowTitle(QStringLiteral("Boleto Bancário"));
    LblProcesso->setText(QStringLiteral("Remessa Avulsa de boletos para Banco"));
    resize(860, 520);
    // The base form has already built this parent and the criterios grid; the new fields join them
    // from row 1 down.
    QWidget* corpo = DBSetBol->parentWidget();
    const auto campo = [&](int linha, const char* nome, const char* rotulo) {
        criterios->addWidget(core::CriaRotulo(corpo, "", rotulo), linha, 0);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        criterios->addWidget(e, linha, 1);
        return e;
    };
    EdtPed = campo(1, "EdtPed", "Pedido");
    // The upper limit fits a 32-bit integer, so the toInt() in BtnFiltrarClick can't overflow on
    // an accepted number.
    EdtPed->setValidator(new QIntValidator(1, 999999999, EdtPed));
    EdtNF = campo(2, "EdtNF", "NFiscal");
    DBCF = campo(3, "DBCF", "Cliente:");
    DBCF->setMaxLength(8);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 0, "Selecione o cliente");
    BtnCF->setAutoDefault(false);
    criterios->addWidget(BtnCF, 3, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    criterios->addWidget(LblCF, 3, 3, 1, 2);

    // QTMARCA names a field that the loaded rows must have; BtnFiltrarClick adds it to its query
    // as the constant 1. The function gives the value of a row for the total.
    Lista = new core::ListaMarcacao(corpo, QStringLiteral("DBGrid1"), kMarca, QStringLiteral("QTMARCA"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("VLPGTO")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    Lista->setColunas({C{QStringLiteral("NPED"), QStringLiteral("nped")}, C{QStringLiteral("NF"), QStringLiteral("NFiscal")},
                       C{QStringLiteral("COMPL"), QStringLiteral("Parc")}, C{QStringLiteral("NOME"), QStringLiteral("Cliente")},
                       C{QStringLiteral("NDOCTO"), QStringLiteral("NDocto")},
                       C{QStringLiteral("NROBANCO"), QStringLiteral("Nosso Número")},
                       C{QStringLiteral("DTPGTO"), QStringLiteral("Vencimento")},
                       C{QStringLiteral("VLPGTO"), QStringLiteral("VLPGTO"), F::Valor}, C{kMarca, QStringLiteral("Arq")}});
    Lista->Grade->setToolTip(QStringLiteral("Clique 2 vezes para Marcar/Desmarcar o Boleto"));
    Lista->setLegendas(QStringLiteral("&Todos"), QStringLiteral("&Desmarca"));
    // Another name for the list's own button, which stays wired by the list; only its name and
    // hint change here.
    BtnTodos = Lista->BtnMTodos;
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnTodos->setToolTip(QStringLiteral("Marca/Desmarca todos os boletos"));
    // The list's own counters give way to the screen's labels.
    Lista->Qtde->hide();
    Lista->Total->hide();
    // The labels are looked up by name inside the list, and a name that isn't found is passed
    // over.
    for (const char* rotulo : {"LblQtde", "LblTotal"})
        if (QLabel* l = Lista->findChild<QLabel*>(QLatin1String(rotulo)))
            l->hide();
    criterios->addWidget(Lista, 4, 0, 1, 5);
    LblQtde = core::CriaRotulo(corpo, "LblQtde");
    LblValor = core::CriaRotulo(corpo, "LblValor");
    criterios->addWidget(LblQtde, 5, 1);
    criterios->addWidget(LblValor, 5, 3);
    criterios->setRowStretch(4, 1);
    mostraMarcados();

    // Called by the list when marks change, which keeps both labels current without the screen
    // watching the grid.
    Lista->aoAlternar = [this] { mostraMarcados(); };
    Liga(BtnCF, [this] { BtnCFClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
}

TFrmRemAvulsa::~TFrmRemAvulsa() = default;

void TFrmRemAvulsa::mostraMarcados()
{
    LblQtde->setText(QStringLiteral("Qtde: ") + formatNumber(Lista->qtde(), 0));
    LblValor->setText(QStringLiteral("Total: ") + formatMoney(Lista->total(), 2));
}

// Runs at every change of the text. Codes shorter than 6 characters are not looked up, which
// spares a query for the first keystrokes; a failed lookup clears the name so that no earlier
// customer's name stays beside the code.
void TFrmRemAvulsa::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.size() < 6 || !Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblCF->clear();
    else
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
}

void TFrmRemAvulsa::BtnCFClick()
{
    const QVariantMap e = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this,
        QStringLiteral("BtnCFClick"));
    // An empty map means nothing was chosen, and the fields keep their content.
    if (e.isEmpty())
        return;
    // Setting the text fires DBCFChange, which may rewrite or clear LblCF. The chosen name is
    // therefore written after it.
    DBCF->setText(e.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(e.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

void TFrmRemAvulsa::BtnFiltrarClick()
{
    if (bancoEscolhido().isEmpty())
        return;
    // Everything from the previous filter is closed and the totals zeroed before the search, so if
    // nothing is found no old marks remain to be sent.
    DM->Bol.close();
    DM->AxBol.close();
    Lista->Lista.close();
    Lista->zeraTotais();
    mostraMarcados();
    // One criterion, the first that applies: the order, a whole invoice number, the
    // customer; none selects every boleto still to send of the bank.
    QVariantMap p;
    // A condition that is true for every row, so the text from pendentes() can be appended in the
    // same way whether or not a criterion was given.
    QString condicao = QStringLiteral("1=1");
    if (!EdtPed->text().trimmed().isEmpty()) {
        condicao = QStringLiteral("m.nped=:nped");
        p[QStringLiteral("nped")] = EdtPed->text().trimmed().toInt();
    } else if (Bib::ValidaNumeroNF(EdtNF->text())) {
        condicao = QStringLiteral("m.nf=:nf");
        p[QStringLiteral("nf")] = EdtNF->text().trimmed().toLongLong();
    } else if (!DBCF->text().trimmed().isEmpty()) {
        condicao = QStringLiteral("m.cliforn=:cliforn");
        p[QStringLiteral("cliforn")] = DBCF->text().trimmed();
    }
    condicao += pendentes(p);
    core::Ampulheta ampulheta;
    // Counts with the same condition and parameters before opening the list, so an empty search
    // ends with a message and no list.
    if (total(condicao, p).first == 0) {
        // Switched off before the message, which waits for the user; otherwise it would last until
        // the end of the method.
        ampulheta.desliga();
        ui::showMessage(u8("Não há boletos que precisam ser reenviados para este banco, com estes critérios"));
        return;
    }
    // The list is loaded only if the query opened. The extra column gives each row a quantity of
    // 1.
    if (abreBoletos(condicao, p, QStringLiteral(", 1 as qtmarca")))
        Lista->carrega(DM->Bol);
    mostraMarcados();
}

// Returns false, leaving everything untouched, when no row is marked or the list is closed. Both
// buttons stop on that answer, so neither works on an empty selection.
bool TFrmRemAvulsa::preencheMarcados()
{
    if (Lista->qtde() <= 0 || !Lista->Lista.active())
        return false;
    boletos()->PreencheMarcados(Lista->Lista, kMarca);
    return true;
}

void TFrmRemAvulsa::BtnOKClick()
{
    if (!preencheMarcados())
        return;
    // The report follows only a delivery that succeeded; when entrega() returns false, nothing is
    // printed.
    if (entrega(Lista->qtde(), Lista->total()))
        relatorio(QStringLiteral("Arquivo Remessa Avulsa - ") + bancoETitulo(), linhaArquivo);
}

// Prints the same report as BtnOKClick for the marked rows, but without calling entrega().
void TFrmRemAvulsa::BtnVisClick(QObject*)
{
    if (preencheMarcados())
        relatorio(QStringLiteral("Arquivo Remessa Avulsa - ") + bancoETitulo(), linhaArquivo);
}

void TFrmRemAvulsa::formClose()
{
    // The marks go with the screen's copy of the list.
    Lista->Lista.close();
    // The base's own closing steps still have to run, after the list has been released.
    TFrmRemessaBoletos::formClose();
}

} // namespace nvx::receivables
