/*
 * Fills a box with the schools of one salesperson, shows the chosen school's name and records its
 * code in EVENTO of the scratch record AxLkp. One query, kept for the object's life, is reopened
 * by abre for each salesperson and searched by mostra, so names are found only after abre. The
 * static escolhe bypasses that list, since its picker offers the schools of every salesperson.
 */
#include "sales/escolasvendedor.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace nvx::sales {

using core::DM;

namespace {

// Writes only while AxLkp is already being edited and does not post: opening the edit and posting
// it belong to the caller. Otherwise the code is silently not recorded.
void gravaEvento(const QString& codigo)
{
    if (DM->AxLkp.active() && DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("EVENTO")] = codigo;
}

} // namespace

// Only prepares the query, on the data module's connection, so DM must exist by now.
EscolasVendedor::EscolasVendedor() : q_(std::make_unique<db::Query>(&DM->connection()))
{
    q_->setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' "
                              "and vendedor=:vendedor order by nome"));
}

// Defined here because the header only declares db::Query, and unique_ptr needs the complete type
// to delete it.
EscolasVendedor::~EscolasVendedor() = default;

void EscolasVendedor::abre(const QString& vendedor, QComboBox* caixa, QLabel* rotulo)
{
    db::Query& q = *q_;
    q.close();
    q.setParam(QStringLiteral("vendedor"), vendedor);
    q.open();
    const QString atual = caixa->currentText().trimmed();
    {
        // Clearing and refilling would fire the box's change handlers on passing texts. They stay
        // silent until the old text is back, and mostra then runs once.
        const QSignalBlocker programa(caixa);
        caixa->clear();
        for (q.first(); !q.eof(); q.next())
            caixa->addItem(q[QStringLiteral("codigo")].asString().trimmed());
        caixa->setCurrentText(atual);
    }
    mostra(caixa, rotulo);
}

void EscolasVendedor::mostra(QComboBox* caixa, QLabel* rotulo)
{
    const QString codigo = caixa->currentText().trimmed();
    db::Query& q = *q_;
    // A blank code, a closed query or a code outside the list leaves the name invalid: the label
    // is cleared and EVENTO keeps its earlier value.
    const QVariant nome = !codigo.isEmpty() && q.active()
        ? q.lookup(QStringLiteral("codigo"), {codigo}, QStringLiteral("nome"))
        : QVariant();
    rotulo->setText(nome.toString().trimmed());
    if (nome.isValid())
        gravaEvento(codigo);
}

bool EscolasVendedor::escolhe(QWidget* pai, QComboBox* caixa, QLabel* rotulo)
{
    QString codigo, nome;
    if (!core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                 QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' "
                                                "order by nome"),
                                 codigo, nome, pai))
        return false;
    {
        // The school may belong to another salesperson and be absent from the list, where mostra
        // would blank its name. So the box changes silently, and the label and EVENTO are set
        // directly from the picker's answer.
        const QSignalBlocker programa(caixa);
        caixa->setCurrentText(codigo.trimmed());
    }
    rotulo->setText(nome.trimmed());
    gravaEvento(codigo.trimmed());
    return true;
}

bool EscolheVendedor(QWidget* pai, QComboBox* caixa, const std::function<void()>& recarrega)
{
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmVend"), {{QString(), QStringLiteral("Codigo"), caixa->currentText().trimmed()}}}, pai,
        QStringLiteral("BtnVendedorClick"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    if (codigo.isEmpty())
        return false;
    // The list is refilled only for a code it lacks, before the text is set. Signals are not
    // blocked here, so the box's change handlers run for the new salesperson.
    if (caixa->findText(codigo) < 0)
        recarrega();
    caixa->setCurrentText(codigo);
    return true;
}

} // namespace nvx::sales
