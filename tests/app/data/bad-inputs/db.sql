-- Three rows of two companies; AJUSTEPIS is declared as text, as a view over a payroll table may give
-- it, and holds plain numbers.
CREATE TABLE Empresa (CodigoEmpresa INTEGER PRIMARY KEY, NomeEmpresa TEXT);
INSERT INTO Empresa VALUES (1, 'Empresa Um'), (2, 'Empresa Dois');
CREATE TABLE Funcionario (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, NomeFunc TEXT);
INSERT INTO Funcionario VALUES (1, 7, 'Ana Transferida');
CREATE TABLE TransfFuncSaida (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataTransf DATE);
INSERT INTO TransfFuncSaida VALUES (1, 7, '2026-11-20');
CREATE TABLE ProvisaoFerias (
  Compet DATE, CodigoEmpresa INTEGER, CodigoEstab INTEGER, ClassifOrgan TEXT, CodigoFuncContr INTEGER,
  NomeFunc TEXT, CodigoLocalCtb INTEGER, CodigoOutEmpEmp INTEGER, CodigoCentroCusto INTEGER,
  AJUSTEREMUNERACAO REAL, AJUSTETERCOFERIAS REAL, AJUSTEINSS REAL, AJUSTEFGTS REAL, AJUSTEPIS TEXT,
  PROVISAOMESREMUNERACAO REAL, PROVISAOMESTERCOFERIAS REAL, PROVISAOMESINSS REAL, PROVISAOMESFGTS REAL,
  PROVISAOMESPIS REAL, DIFERENCAPAGAMENTOREMUNERACAO REAL, DIFERENCAPAGAMENTOTERCOFERIAS REAL,
  DIFERENCAPAGAMENTOINSS REAL, DIFERENCAPAGAMENTOFGTS REAL, DIFERENCAPAGAMENTOPIS REAL, DATAINICIAL DATE,
  VALORSAL REAL, NOMEESTAB TEXT, DESCRORGAN TEXT, DESCRLOCALCTB TEXT, NOMEOUTEMP TEXT, DESCRCENTROCUSTO TEXT,
  SEQ INTEGER, NOMEEMPRESA TEXT);
INSERT INTO ProvisaoFerias VALUES
  ('2026-11-01', 1, 1, '01', 1, 'Bruno', 1, 0, 1, 1, 2, 3, 4, '5', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
   '2025-01-01', 1000, 'Matriz', 'Vendas', 'Sul', 'Propria', 'Comercial', 1, 'Empresa Um'),
  ('2026-11-01', 1, 1, '01', 2, 'Carla', 1, 0, 1, 1, 2, 3, 4, '5', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
   '2025-01-01', 1000, 'Matriz', 'Vendas', 'Sul', 'Propria', 'Comercial', 1, 'Empresa Um'),
  ('2026-11-01', 2, 1, '01', 3, 'Davi', 1, 0, 1, 1, 2, 3, 4, '5', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
   '2025-01-01', 1000, 'Matriz', 'Vendas', 'Sul', 'Propria', 'Comercial', 1, 'Empresa Dois');
