/*
 * Common base of the web-shop order lists: it adds the filter bar to the page-control screen and
 * turns its fields into one query. The subclass supplies the start of the SELECT and, through
 * condicoesFixas, its own conditions; filtra appends the user's criteria, the branch and the
 * order, then reopens the same query object. Ordem holds the current sorting, which typing a name
 * switches so that the cursor can jump to the client. formShow fills in the period and runs the
 * first search.
 */
#include "exchange/webshop/tfrmlistasite.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using nvx::core::DM;

namespace nvx::exchange::webshop {

namespace {

// Written straight after sqlLista, which must therefore end where a condition can follow, such as
// "where " or "and ", and must use the aliases c for the order and cl for the client.
const QString kSemLinhas = QStringLiteral("c.nped=-1");

// The base class needs an open query in its constructor, before this class has any members, so a
// free function builds it. Opening it with no rows makes the columns known without loading orders.
std::unique_ptr<db::Query> listaVaziaSite(const QString& sqlLista)
{
    auto q = std::make_unique<db::Query>(&DM->connection());
    q->setSql(sqlLista + kSemLinhas);
    q->open();
    return q;
}

} // namespace

// An empty or half-typed field gives an invalid QDate, as does an impossible day such as
// 31/02/2024; callers test isValid.
QDate DataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QLineEdit* CampoDataSite(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setFixedWidth(90);
    return e;
}

QString NomeStatusSite(int codigo)
{
    return DM->connection().scalar(QStringLiteral("select nome from stsite where codigo=?"), {codigo}).toString().trimmed();
}

TFrmListaSite::TFrmListaSite(const QString& sqlLista, QWidget* parent)
    : TFrmManPageControl(listaVaziaSite(sqlLista), parent), sqlLista_(sqlLista)
{
    LbPesquisa->setText(QStringLiteral("Pedido:"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite o número do pedido"));
    EdtPesquisa->setFixedWidth(100);

    // The criteria of the list, between the verbs and the grid.
    auto* filtros = new QWidget(TbsLista);
    filtros->setObjectName(QStringLiteral("PnlFiltros"));
    LayoutFiltros = new QHBoxLayout(filtros);
    dtInicio = CampoDataSite(filtros, "dtInicio");
    dtFim = CampoDataSite(filtros, "dtFim");
    EdtSite = new QLineEdit(filtros);
    EdtSite->setObjectName(QStringLiteral("EdtSite"));
    EdtSite->setToolTip(QStringLiteral("Digite o número do pedido no site"));
    EdtSite->setFixedWidth(90);
    EdtNome = new QLineEdit(filtros);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setToolTip(QStringLiteral("Digite o nome do cliente"));
    DBFPG = new QLineEdit(filtros);
    DBFPG->setObjectName(QStringLiteral("DBFPG"));
    DBFPG->setToolTip(QStringLiteral("Forma de pagamento"));
    DBFPG->setFixedWidth(40);
    core::Maiusculas(DBFPG);
    LblFPG = core::CriaRotulo(filtros, "LblFPG");
    LblFPG->setMinimumWidth(120);
    BtnFiltrar = core::CriaBotao(filtros, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(filtros, "BtnLimpar", "&Limpar");
    LayoutFiltros->addWidget(core::CriaRotulo(filtros, "", "Período:"));
    LayoutFiltros->addWidget(dtInicio);
    LayoutFiltros->addWidget(core::CriaRotulo(filtros, "", "a"));
    LayoutFiltros->addWidget(dtFim);
    LayoutFiltros->addWidget(core::CriaRotulo(filtros, "", "Nr Site:"));
    LayoutFiltros->addWidget(EdtSite);
    LayoutFiltros->addWidget(core::CriaRotulo(filtros, "", "Nome:"));
    LayoutFiltros->addWidget(EdtNome, 1);
    LayoutFiltros->addWidget(core::CriaRotulo(filtros, "LblTitFPG", "FPG:"));
    LayoutFiltros->addWidget(DBFPG);
    LayoutFiltros->addWidget(LblFPG);
    LayoutFiltros->addWidget(BtnFiltrar);
    LayoutFiltros->addWidget(BtnLimpar);
    // Index 1 places the bar after the first item of the tab's layout. The cast requires that
    // layout to be a box layout.
    static_cast<QBoxLayout*>(TbsLista->layout())->insertWidget(1, filtros);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    connect(EdtSite, &QLineEdit::returnPressed, this, [this] { BtnFiltrarClick(); });
    // textEdited fires only for the user's typing, so clearing the field in BtnLimparClick starts
    // no search. DBFPG uses textChanged instead, so its name label also follows changes made by
    // code.
    connect(EdtNome, &QLineEdit::textEdited, this, [this] { EdtNomeChange(); });
    connect(DBFPG, &QLineEdit::textChanged, this, [this] { DBFPGChange(); });
}

// The cast relies on the base keeping the query that the constructor gave it.
db::Query* TFrmListaSite::lista() const
{
    return static_cast<db::Query*>(Tabela());
}

QString TFrmListaSite::campo(const char* nome) const
{
    return Tabela()->fieldByName(QString::fromLatin1(nome)).asString().trimmed();
}

// Tests active first because BtnLimparClick leaves the query closed, not just without rows.
bool TFrmListaSite::listaVazia() const
{
    return !Tabela()->active() || Tabela()->isEmpty();
}

// Starts with the last 15 days: on 20/03 the period runs from 05/03 to 20/03, by the server's date
// and not the workstation's. Dates and Ordem are set before the search, which reads them.
void TFrmListaSite::formShow()
{
    TFrmManPageControl::formShow();
    const QDate hoje = Bib::DataHoraServidor().date();
    dtInicio->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    dtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Ordem = QStringLiteral("nped");
    BtnFiltrarClick();
    EdtSite->setFocus();
}

void TFrmListaSite::formClose()
{
    // Clears the order number in the shared context, so that it does not outlive this screen.
    core::contexto().vNPED = 0;
    TFrmManPageControl::formClose();
}

void TFrmListaSite::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        BtnFiltrarClick();
        // Key is a reference, so the caller gets 0 back and sees the Enter as used up.
        Key = QChar(0);
    }
}

void TFrmListaSite::BtnFiltrarClick()
{
    filtra(true);
}

// The order number wins over the site number, and either one replaces the period and the name;
// dates are checked only when both are empty. Payment form, fixed conditions and branch apply in
// every case. porBotao is false when the search comes from typing a name: the name is then left
// out of the SQL, so the whole period stays loaded for locate.
void TFrmListaSite::filtra(bool porBotao)
{
    const QString pedido = EdtPesquisa->text().trimmed();
    const QString site = EdtSite->text().trimmed();
    QDate inicio, fim;
    if (pedido.isEmpty() && site.isEmpty()) {
        for (QLineEdit* e : {dtInicio, dtFim}) {
            if (!DataDigitada(e).isValid()) {
                ui::warning(QStringLiteral("Data inválida"));
                e->setFocus();
                return;
            }
        }
        inicio = DataDigitada(dtInicio);
        fim = DataDigitada(dtFim);
    }
    QString sql = sqlLista_;
    QVariantMap params;
    if (!pedido.isEmpty()) {
        sql += QStringLiteral("c.nped=:pedido");
        params[QStringLiteral("pedido")] = pedido.toInt();
    } else if (!site.isEmpty()) {
        sql += QStringLiteral("c.nsite=:site");
        params[QStringLiteral("site")] = site.toInt();
    } else {
        // From the first day to before the day after the last, whatever time is stored.
        sql += QStringLiteral("c.dtped>=:inicio and c.dtped<:fim");
        params[QStringLiteral("inicio")] = QDateTime(inicio, QTime(0, 0));
        params[QStringLiteral("fim")] = QDateTime(fim.addDays(1), QTime(0, 0));
        if (porBotao && !EdtNome->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" and upper(cl.nome) like :nome");
            params[QStringLiteral("nome")] =
                QString(QStringLiteral("%") + EdtNome->text().trimmed().toUpper() + QStringLiteral("%"));
        }
    }
    if (!DBFPG->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" and c.fpg=:fpg");
        params[QStringLiteral("fpg")] = DBFPG->text().trimmed();
    }
    // Called after the first condition and before the order by, so an override must start what it
    // adds with " and " and put its values in params.
    condicoesFixas(sql, params);
    sql += QStringLiteral(" and c.filial=:filial order by ");
    params[QStringLiteral("filial")] = core::principal().vFilial;
    // Any Ordem other than "nome,nped" sorts by order number.
    sql += Ordem == QLatin1String("nome,nped") ? QStringLiteral("cl.nome, c.nped") : QStringLiteral("c.nped");
    db::Query* q = lista();
    q->close();
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

// The first letter typed reloads the list in name order; later ones only move the cursor to the
// first client whose name starts with the text, ignoring case. The list keeps its rows until the
// filter button is used.
void TFrmListaSite::EdtNomeChange()
{
    if (Ordem != QLatin1String("nome,nped")) {
        Ordem = QStringLiteral("nome,nped");
        filtra(false);
    }
    if (listaVazia())
        return;
    db::LocateOptions parcial;
    parcial.partialKey = true;
    parcial.caseInsensitive = true;
    Tabela()->locate(QStringLiteral("NOME"), EdtNome->text(), parcial);
}

// Closes the list instead of searching again, so the grid stays empty until the next search. The
// period is left as it was.
void TFrmListaSite::BtnLimparClick()
{
    EdtPesquisa->clear();
    EdtSite->clear();
    EdtNome->clear();
    DBFPG->clear();
    LblFPG->clear();
    lista()->close();
}

// Runs at each change of the code, by typing or by clearing; an empty code blanks the label
// without asking the database.
void TFrmListaSite::DBFPGChange()
{
    const QString fpg = DBFPG->text().trimmed();
    LblFPG->setText(fpg.isEmpty() ? QString()
                                  : DM->connection()
                                        .scalar(QStringLiteral("select nome from fpg where codigo=?"), {fpg})
                                        .toString()
                                        .trimmed());
}

} // namespace nvx::exchange::webshop
