/*
 * Gives the collection screens their common steps: laying out criteria, checking dates, loading
 * the marked list, exporting a spreadsheet and confirming a save or an exit. The screens pass in
 * their own widgets, SQL and callbacks, and these functions keep no state of their own. What they
 * share is the data module DM, whose connection and datasets (Atendente, Municipios, CF) are used
 * and repositioned here, so a caller should not count on its current row in them surviving a call.
 * A search goes through DatasValidas, PreparaCobranca and the list's carrega; a save runs the
 * screen's callback inside GravaCobranca, which turns exceptions into a message.
 */
#include "receivables/telacobranca.h"
#include "core/bib/bib_datas.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "core/bib/bib_lookups.h"
#include "platform/ui/ui.h"
#include "receivables/criterioscobranca.h"
#include "receivables/planilhacobranca.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QGridLayout>
#include "core/forms/componentes.h"
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include "platform/db/datasetmodel.h"
#include <QPushButton>
#include "core/forms/telas.h"
#include <QSqlQuery>

namespace nvx::receivables {

using nvx::core::DM;

// `w` must already have its parent, since the caption label is created on that same parent.
void PoeCriterio(QGridLayout* g, QWidget* w, const char* nome, const char* titulo, int col)
{
    w->setObjectName(QString::fromLatin1(nome));
    g->addWidget(core::CriaRotulo(w->parentWidget(), "", titulo), 0, col);
    g->addWidget(w, 1, col);
}

// Both ends are written as dd/MM/yyyy text. On 31 March of a common year the start becomes 31
// December.
void PeriodoPadrao(QLineEdit* inicio, QLineEdit* fim)
{
    const QDate hoje = QDate::currentDate();
    inicio->setText(hoje.addDays(-90).toString(QStringLiteral("dd/MM/yyyy")));
    fim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

void AbreAtendentesAtivos(QComboBox* lista)
{
    db::Query& a = DM->Atendente;
    a.close();
    a.setSql(QStringLiteral("select * from atendente where ativo=:ativo"));
    a.setParam(QStringLiteral("ativo"), true);
    a.open();
    // Checked only after the query is open, so a caller without a list still gets DM->Atendente
    // ready to read.
    if (!lista)
        return;
    lista->clear();
    lista->addItem(QString(), QString());
    // The loop leaves the dataset past its last row; a caller that reads it next must go back to
    // first().
    for (a.first(); !a.eof(); a.next())
        lista->addItem(a[QStringLiteral("CODIGO")].asString().trimmed(), a[QStringLiteral("NOME")].asString());
}

// The start is checked before the end, and the first bad date stops the check, so one message
// appears and the focus goes to that field. The converted value in `d` is not used further.
bool DatasValidas(QLineEdit* inicio, QLineEdit* fim)
{
    QDate d;
    for (QLineEdit* e : {inicio, fim})
        if (!Bib::TentaConverteData(e->text(), &d)) {
            ui::showMessage(QStringLiteral("Data inválida"));
            e->setFocus();
            return false;
        }
    return true;
}

// An empty result still returns true, after its message: false only means that a date was refused,
// and in that case the list is left as it was.
bool FiltraCobranca(QLineEdit* inicio, QLineEdit* fim, core::ListaMarcacao& lista, const QString& sql,
                    const QVariantList& valores)
{
    if (!DatasValidas(inicio, fim))
        return false;
    core::Ampulheta ampulheta;
    db::Query q(&DM->connection());
    PreparaCobranca(q, sql, valores);
    q.open();
    lista.carrega(q);
    if (lista.Lista.isEmpty())
        ui::showMessage(QStringLiteral("Não existem registros que atendem a estes critérios"));
    return true;
}

void ExportaPlanilhaCobranca(db::DataSet& linhas, const PlanilhaCobranca& p, QLabel* progresso)
{
    if (!linhas.active() || linhas.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"),
                         ui::Icon::Error);
        return;
    }
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Gerar Planilha Excel"), QString(),
                                            QStringLiteral("Planilha Excel (*.xlsx)"));
    // An empty name means the dialog was cancelled, so it ends without a message.
    if (arquivo.isEmpty())
        return;
    // The name may come back without its extension: "lista" becomes "lista.xlsx", while
    // "lista.XLSX" stays as typed.
    if (!arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");
    const bool ok = GravaPlanilhaCobranca(arquivo, linhas, p, [progresso](int feitos, int total) {
        // A total of zero shows 100 instead of dividing by zero. The 100.0 keeps the division in
        // floating point: 25 of 200 gives 12.5.
        if (progresso)
            progresso->setText(QStringLiteral("Proc: ") + formatNumber(total > 0 ? 100.0 * feitos / total : 100.0, 1)
                               + QLatin1Char('%'));
    });
    // Returns the dataset to its first row whether or not the file was written, so it stands
    // before the failure test.
    linhas.first();
    if (!ok) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
        return;
    }
    ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
}

bool TemMarcadas(core::ListaMarcacao& lista)
{
    if (lista.qtde() > 0)
        return true;
    ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Marque os clientes que deseja vincular."),
                     ui::Icon::Error);
    return false;
}

// Anything but Yes returns false without calling `grava`. The failure message says that nothing
// was written, which holds only if `grava` undoes its own work before it throws; no transaction is
// opened here. Only exceptions derived from std::exception are caught.
bool GravaCobranca(const QString& caption, const std::function<int()>& grava, const QString& falha)
{
    if (ui::ui().message(caption, QStringLiteral("Gravar as alterações e sair?"), ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return false;
    int alterados = 0;
    try {
        alterados = grava();
    } catch (const std::exception& e) {
        ui::error(falha + QStringLiteral(" Nada foi gravado.\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // Rows skipped because another workstation changed them do not count as a failure: the user is
    // told how many, and the result is still true.
    if (alterados > 0)
        ui::showMessage(
            QStringLiteral("%1 registros foram alterados em outra estação e não foram gravados.").arg(alterados));
    return true;
}

// Any answer but Yes counts as a refusal, so the changes are kept.
bool AbandonaAlteracoes(const QString& caption)
{
    return ui::ui().message(caption, QStringLiteral("Abandonar alterações efetuadas?"), ui::Icon::Question,
                            ui::Yes | ui::No)
           == ui::Yes;
}

void EncheCodigos(QComboBox* lista, const QString& sql, const QVariantList& valores)
{
    lista->clear();
    lista->addItem(QString(), QString());
    QSqlQuery& q = DM->connection().select(sql, valores);
    while (q.next())
        lista->addItem(q.value(0).toString().trimmed(), q.value(1).toString());
    // The query is a reference held from the connection, so it is ended here once the rows are in
    // the list.
    q.finish();
}

void ListaCidades(QComboBox* estado, QComboBox* cidades)
{
    // Cleared before any test, so that each early return leaves no cities of the previous state
    // behind.
    cidades->clear();
    const QString uf = estado->currentText().trimmed();
    // Abroad ("EX") has no municipalities to list.
    if (uf.isEmpty() || uf == QLatin1String("EX"))
        return;
    // The loop below reads DM->Municipios without opening or filtering it, so it depends on this
    // call having placed the state's cities there. Keep the call ahead of the loop even if the
    // check itself seems unneeded.
    if (!Bib::AchaMunicipio(uf, QString())) {
        ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."), ui::Icon::Error);
        estado->setCurrentIndex(0);
        estado->setFocus();
        return;
    }
    cidades->addItem(QString());
    db::DataSet& m = DM->Municipios;
    for (m.first(); !m.eof(); m.next())
        cidades->addItem(m[QStringLiteral("MUNICIPIO")].asString().trimmed());
    cidades->setToolTip(QStringLiteral("Selecione a cidade desejada"));
}

// `tela` is the context of both connections, so they end when it is destroyed. The lambdas copy
// the widget pointers, so `codigo` and `nome` must live as long as the screen.
void LigaCliente(QWidget* tela, QPushButton* botao, QLineEdit* codigo, QLabel* nome, bool inclusao)
{
    QObject::connect(botao, &QPushButton::clicked, tela, [=] {
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), inclusao}}}, tela, botao->objectName());
        // An empty map means nothing was chosen; the current code and name stay.
        if (r.isEmpty())
            return;
        // Setting the code also fires the textChanged handler below, which may look the customer
        // up. The name is set afterwards, so the one from the chosen row is what remains.
        codigo->setText(r.value(QStringLiteral("CODIGO")).toString());
        nome->setText(r.value(QStringLiteral("NOME")).toString());
        codigo->setFocus();
    });
    QObject::connect(codigo, &QLineEdit::textChanged, tela, [=](const QString& t) {
        // The length test spares a lookup on every early keystroke: "12345" is ignored and
        // "123456" is searched. The name is read from DM->CF, so it must follow a successful
        // AbreCliforn in the same condition.
        if (t.trimmed().size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), t.trimmed()))
            nome->setText(DM->CF[QStringLiteral("NOME")].asString());
    });
}

void BotoesRelatorio(QPushButton* planilha, QPushButton* relatorio)
{
    planilha->setText(QStringLiteral("&Planilha"));
    planilha->setToolTip(QStringLiteral("Gerar Planilha Excel"));
    relatorio->setText(QStringLiteral("&Relatório"));
}

// `qtde` and `total` are outputs: the labels are created here and handed back through the
// reference parameters, for MostraTotais to update later.
QTableView* GradeComTotais(QWidget* corpo, QVBoxLayout* v, db::DataSet* lista, QLabel*& qtde, QLabel*& total)
{
    auto* grade = new QTableView(corpo);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setModel() does not take ownership, so the model gets the grid as its parent and is deleted
    // with it.
    grade->setModel(new db::DataSetModel(lista, grade));
    v->addWidget(grade, 1);
    auto* pe = new QHBoxLayout;
    qtde = core::CriaRotulo(corpo, "Qtde");
    total = core::CriaRotulo(corpo, "Total");
    // Gives both labels their text at zero until the screen has rows to count.
    MostraTotais(qtde, total, 0, 0);
    pe->addWidget(qtde);
    pe->addWidget(total);
    pe->addStretch();
    v->addLayout(pe);
    return grade;
}

// Computes nothing from the rows: the caller passes both figures and must call it again whenever
// the list changes.
void MostraTotais(QLabel* qtde, QLabel* total, int linhas, double valor)
{
    qtde->setText(QStringLiteral("Qtde: ") + formatMoney(linhas, 0));
    total->setText(QStringLiteral("Total: ") + formatMoney(valor, 2));
}

} // namespace nvx::receivables
