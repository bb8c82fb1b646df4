#pragma once
#include "cash/analises/cadastros.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Cadastro de Vendedores - Comissão por Seção/Editora": per salesperson its general
// commission, then each publisher ("Editora:") or section ("Seção:") with its name,
// discount range and commission; the number of rows.
class TFrmRCad2 : public core::TFrmModRel {
public:
    TFrmRCad2(const std::vector<LinhaComissaoCadastro>& linhas, QWidget* parent = nullptr);

    QString Titulo = QStringLiteral("Cadastro de Vendedores - Comissão por Seção/Editora"), Subtitulo;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
