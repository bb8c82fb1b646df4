#pragma once
// The file settings of a fiscal-document component: program folders for saved files and schemas, and the storage folder levels.
#include <QDateTime>
#include <QString>
#include <QVector>

namespace nvx::nfe {

class TConfiguracoes;

enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

// Folders of downloaded documents; read by no operation of the system.
struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes* configuracoes) : configuracoes_(configuracoes) {}
    virtual ~TArquivosConf() = default;

    // Empty reads as the program folder + "Docs" / "Schemas"; always with a trailing "/".
    QString PathSalvar() const;
    void SetPathSalvar(const QString& valor) { pathSalvar_ = valor; }
    QString PathSchemas() const;
    void SetPathSchemas(const QString& valor) { pathSchemas_ = valor; }
    // Empty reads as the program folder + the table's resource name + ".ini".
    QString IniServicos() const;
    void SetIniServicos(const QString& valor) { iniServicos_ = valor; }

    // The storage folder under `APath` (empty: PathSalvar) with the levels the
    // switches ask for, created when missing.
    QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString& IE,
                    const QDateTime& Data, const QString& ModeloDescr = QString());

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes = false;
    bool SepararPorDia = false;
    // The order of the levels; filled from the switches at the first folder composed.
    QVector<TTagOrdenacaoPath> OrdenacaoPath;
    TDownloadConf DownloadDFe;

protected:
    TConfiguracoes* configuracoes_;

private:
    QString pathSalvar_;
    QString pathSchemas_;
    QString iniServicos_;
};

} // namespace nvx::nfe
