/*
 * Maintains the specialities on the shared ESPEC table, with filtering and saving left to the base
 * form. The constructor builds and binds the three edits from one small table, and Excluir checks
 * the products before it lets the base delete.
 */
#include "catalog/tfrmestantes.h"

#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::catalog {

using nvx::core::DM;

TFrmEstantes::TFrmEstantes(QWidget* parent) : TFrmCadFiltrado(&DM->ESPEC, QStringLiteral("NOME"), parent)
{
    setObjectName(QStringLiteral("FrmEstantes"));
    setWindowTitle(QStringLiteral("Cadastro de Especialidades/Estantes"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ESTANTE")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Estante")});

    // Each row gives object name, label, bound field, top, width and maximum length. The edit sits
    // 18 pixels below its label, so "Estante" has its label at 136 and its edit at 154.
    const struct {
        const char *nome, *rotulo, *campo;
        int y, largura, tamanho;
    } campos[] = {
        {"DBCodigo", "Código", "CODIGO", 40, 50, 3},
        {"DBNome", "Nome", "NOME", 88, 300, 45},
        {"DBEstante", "Estante", "ESTANTE", 136, 300, 50},
    };
    QLineEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        const auto& c = campos[i];
        core::CriaRotulo(TbsFicha, "", c.rotulo)->setGeometry(16, c.y, 80, 16);
        auto* e = new QLineEdit(TbsFicha);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->setMaxLength(c.tamanho);
        e->setGeometry(16, c.y + 18, c.largura, 22);
        VinculaCampo(e, QString::fromLatin1(c.campo));
        edits[i] = e;
    }
    // The indexes follow the order of the rows in campos; reordering one means reordering the
    // other.
    DBCodigo = edits[0];
    DBNome = edits[1];
    DBEstante = edits[2];
}

void TFrmEstantes::Excluir()
{
    if (!DM->ESPEC.isEmpty()) {
        db::Query uso(&DM->connection());
        // A product holds up to three specialities, so a match in any of the columns blocks the
        // deletion. The parameter is set once for its three uses.
        uso.setSql(QStringLiteral("select count(*) from livros where subj1 = :c or subj2 = :c or subj3 = :c"));
        uso.setParam(QStringLiteral("c"), DM->ESPEC[QStringLiteral("CODIGO")].asString());
        uso.open();
        if (uso.field(0).asInteger() > 0) {
            ui::warning(QStringLiteral("Esta especialidade está em uso. Não é possível excluí-la"),
                        QStringLiteral("Atenção:"));
            return;
        }
    }
    TFrmCadFiltrado::Excluir();
}

} // namespace nvx::catalog
