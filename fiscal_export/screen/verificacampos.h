#pragma once
#include <QDate>
#include <QString>

namespace nvx::fiscal_export {

// The fields of the export screen a run needs before anything is read.
struct CamposExportacao {
    QString layout;
    QDate inicio;
    QDate fim;
    QString nomeArquivo;
    bool codigoEmpresaVisivel = false;
    QString codigoEmpresa;
};

enum class CampoExportacao { Nenhum, Padrao, Inicio, Fim, NomeArquivo, CodigoEmpresa };

// The first field a run cannot go on without, with its message; `campo` is
// `Nenhum` when every field is filled in.
struct ProblemaCampo {
    CampoExportacao campo = CampoExportacao::Nenhum;
    QString mensagem;
};

ProblemaCampo VERIFICAR_CAMPOS(const CamposExportacao& campos);

} // namespace nvx::fiscal_export
