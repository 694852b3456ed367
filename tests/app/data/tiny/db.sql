-- The vacation provision report's tables with four employees of two companies: company 1 with two
-- establishments (one employee with two acquisition periods), company 2 with one row; transfers out
-- on the last day of the competence month (listed), on the first of the next (not listed) and on the
-- first of the month (listed). Rows are stored out of order.
CREATE TABLE Empresa (CodigoEmpresa INTEGER, NomeEmpresa TEXT);
INSERT INTO Empresa VALUES (1, 'Alfa Indústria Ltda'), (2, 'Beta Comércio S.A.');
CREATE TABLE Funcionario (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, NomeFunc TEXT);
INSERT INTO Funcionario VALUES (1, 10, 'Ana Souza'), (1, 20, 'Bruno Lima'), (1, 30, 'Carla Dias'), (2, 5, 'Davi Rocha');
CREATE TABLE TransfFuncSaida (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataTransf DATETIME);
INSERT INTO TransfFuncSaida VALUES (1, 20, '2026-11-30 14:00:00'), (1, 10, '2026-12-01'), (2, 5, '2026-11-01');
CREATE TABLE ProvisaoFerias ("Compet" DATE, "CodigoEmpresa" INTEGER, "CodigoEstab" INTEGER, "ClassifOrgan" TEXT,
  "CodigoFuncContr" INTEGER, "NomeFunc" TEXT, "CodigoLocalCtb" INTEGER, "CodigoOutEmpEmp" INTEGER,
  "CodigoCentroCusto" INTEGER, "AJUSTEREMUNERACAO" REAL, "AJUSTETERCOFERIAS" REAL, "AJUSTEINSS" REAL,
  "AJUSTEFGTS" REAL, "AJUSTEPIS" REAL, "PROVISAOMESREMUNERACAO" REAL, "PROVISAOMESTERCOFERIAS" REAL,
  "PROVISAOMESINSS" REAL, "PROVISAOMESFGTS" REAL, "PROVISAOMESPIS" REAL,
  "DIFERENCAPAGAMENTOREMUNERACAO" REAL, "DIFERENCAPAGAMENTOTERCOFERIAS" REAL, "DIFERENCAPAGAMENTOINSS" REAL,
  "DIFERENCAPAGAMENTOFGTS" REAL, "DIFERENCAPAGAMENTOPIS" REAL, "DATAINICIAL" DATE, "VALORSAL" REAL,
  "NOMEESTAB" TEXT, "DESCRORGAN" TEXT, "DESCRLOCALCTB" TEXT, "NOMEOUTEMP" TEXT, "DESCRCENTROCUSTO" TEXT,
  "SEQ" INTEGER, "NOMEEMPRESA" TEXT);
INSERT INTO ProvisaoFerias VALUES
 ('2026-11-01', 2, 1, '01.01', 5, 'Davi Rocha', 10, 0, 300, 0, 0, 0, 0, 0, 500.0, 166.67, 133.33, 53.33, 6.67,
  0, 0, 0, 0, 0, '2025-12-01', 6000.0, 'Matriz', 'Vendas', 'Comercial', 'Própria', 'Comercial', 1,
  'Beta Comércio S.A.'),
 ('2026-11-01', 1, 1, '01.01', 10, 'Ana Souza', 10, 0, 100, 1.0, 0.33, 0.27, 0.11, 0.01, 250.0, 83.33, 66.67,
  26.67, 3.33, 0, 0, 0, 0, 0, '2026-03-01', 3000.0, 'Matriz', 'Administração', 'Administrativo', 'Própria',
  'Diretoria', 1, 'Alfa Indústria Ltda'),
 ('2026-11-01', 1, 2, '01.02', 30, 'Carla Dias', 20, 101, 200, 0.5, 0.17, 0.13, 0.05, 0.01, 200.0, 66.67,
  53.33, 21.33, 2.67, 0, 0, 0, 0, 0, '2026-01-15', 2400.0, 'Filial Campinas', 'Produção', 'Industrial',
  'Serviços Alfa Ltda', 'Fábrica', 1, 'Alfa Indústria Ltda'),
 ('2026-11-01', 1, 1, '01.01', 20, 'Bruno Lima', 10, 0, 100, 0, 0, 0, 0, 0, 375.0, 125.0, 100.0, 40.0, 5.0,
  10.0, 3.33, 2.67, 1.07, 0.13, '2026-07-10', 4500.0, 'Matriz', 'Administração', 'Administrativo', 'Própria',
  'Diretoria', 1, 'Alfa Indústria Ltda'),
 ('2026-11-01', 1, 1, '01.01', 10, 'Ana Souza', 10, 0, 100, -2.0, -0.67, -0.53, -0.21, -0.03, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, '2025-03-01', 3000.0, 'Matriz', 'Administração', 'Administrativo', 'Própria', 'Diretoria', 2,
  'Alfa Indústria Ltda'),
 ('2026-10-01', 1, 1, '01.01', 10, 'Ana Souza', 10, 0, 100, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
  '2026-03-01', 3000.0, 'Matriz', 'Administração', 'Administrativo', 'Própria', 'Diretoria', 1,
  'Alfa Indústria Ltda');
