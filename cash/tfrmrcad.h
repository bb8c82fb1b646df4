#pragma once
#include "cash/analises/cadastros.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Cadastro de ..." : code, name and a third column headed `coluna3` per row, and
// the number of rows (an empty registry prints its headings and 0).
class TFrmRCad : public core::TFrmModRel {
public:
    TFrmRCad(const std::vector<LinhaCadastro>& linhas, const QString& coluna3, QWidget* parent = nullptr);

    QString Titulo, Subtitulo;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
