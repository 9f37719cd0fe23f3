-- Solvanter database schema (database `whp`).
--
-- Loaded into an existing database chosen by the loader; every statement is
-- CREATE ... IF NOT EXISTS, so running the file again changes nothing but adds
-- what an older database lacks (dbctl.sh runs it on every server start).
--
-- Conventions used throughout:
--   * The server runs with lower_case_table_names=1, so table names are written
--     in lower case here; the program spells them in mixed case. Column names
--     keep the spelling the program uses.
--   * Every table is InnoDB with the gbk character set. A VARCHAR(n) counts
--     characters; COMMENT 'bytes' marks a column whose width the forms count in
--     bytes of GBK text (n is that byte count), COMMENT 'chars' one whose width
--     they count in characters.
--   * Dates, years and flags are text ("YYYY-MM-DD", "2014", "1"/"0").
--   * Text columns are NULL by default. Amounts are DOUBLE and counts INT, also
--     NULL by default, so a figure a form leaves out reads back as empty; an empty
--     quoted text written into a number column is stored as 0 (sql_mode='').
--   * Parts of a row's key (iid, row numbers, line and sheet numbers, attachment
--     kinds) are NOT NULL: the deletes match them with '=', which never matches
--     NULL.
--   * Registration and report tables are written here without keys: the forms
--     save by delete-then-insert, packages and backups replay complete column
--     lists between installations, and the program keeps rows together through
--     `iid` alone. An index on `iid` serves every load and delete. The primary
--     keys are added at the end of this file (see "Primary keys").


-- ---------------------------------------------------------------------------
-- Settings
-- ---------------------------------------------------------------------------

-- One row is used: work region and work year. The user-unit columns are only
-- carried along.
CREATE TABLE IF NOT EXISTS `initialization` (
  `xzqh`      VARCHAR(6)   DEFAULT NULL,
  `xzqh_name` VARCHAR(100) DEFAULT NULL,
  `tjnd`      VARCHAR(4)   DEFAULT NULL,
  `dwmc`      VARCHAR(200) DEFAULT NULL,
  `address`   VARCHAR(255) DEFAULT NULL,
  `Post_code` VARCHAR(6)   DEFAULT NULL,
  `lxr`       VARCHAR(80)  DEFAULT NULL,
  `mobile`    VARCHAR(20)  DEFAULT NULL,
  `dh`        VARCHAR(50)  DEFAULT NULL,
  `mail`      VARCHAR(200) DEFAULT NULL,
  `fax`       VARCHAR(30)  DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=gbk;


-- ---------------------------------------------------------------------------
-- Regions and code lists (reference data, read only)
-- ---------------------------------------------------------------------------

-- Administrative divisions; "000000" is the whole country.
CREATE TABLE IF NOT EXISTS `area` (
  `xzqh` VARCHAR(6)   NOT NULL,
  `mc`   VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`xzqh`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Industry classes: hydm has 2, 3 or 4 digits; hydm_1/hymc_1 is the section.
CREATE TABLE IF NOT EXISTS `d_hyfl` (
  `hydm`   VARCHAR(10)  NOT NULL,
  `hymc`   VARCHAR(200) DEFAULT NULL,
  `hydm_1` VARCHAR(2)   DEFAULT NULL,
  `hymc_1` VARCHAR(200) DEFAULT NULL,
  PRIMARY KEY (`hydm`),
  KEY `ix_hydm_1` (`hydm_1`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Industrial parks; the first two characters of yqdm are the province.
CREATE TABLE IF NOT EXISTS `d_gyyq` (
  `yqdm`  VARCHAR(20)  NOT NULL,
  `sheng` VARCHAR(50)  DEFAULT NULL,
  `yqfl`  VARCHAR(50)  DEFAULT NULL,
  `qymc`  VARCHAR(200) DEFAULT NULL,
  PRIMARY KEY (`yqdm`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Protection target types; T_FL "S" water, "Q" air. One type code may come
-- with several scale rows, so no key on the code.
CREATE TABLE IF NOT EXISTS `d_bh_taget` (
  `T_FL`   VARCHAR(2)   DEFAULT NULL,
  `T_CODE` VARCHAR(50)  DEFAULT NULL,
  `T_MC`   VARCHAR(200) DEFAULT NULL,
  `T_GM`   VARCHAR(255) DEFAULT NULL,
  KEY `ix_t_fl` (`T_FL`, `T_CODE`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Product classes: id is the tree path (2 characters per level), cpdm the code
-- shown, fcode the parent ("00" on top).
CREATE TABLE IF NOT EXISTS `d_cpfl` (
  `id`    VARCHAR(10)  NOT NULL,
  `cpdm`  VARCHAR(20)  DEFAULT NULL,
  `mc`    VARCHAR(200) DEFAULT NULL,
  `fcode` VARCHAR(10)  DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_cpdm` (`cpdm`),
  KEY `ix_fcode` (`fcode`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Waste-water treatment methods: 2-character groups, 3-character methods;
-- par_code "0000" on top.
CREATE TABLE IF NOT EXISTS `d_fsclff` (
  `fs_ffdm`  VARCHAR(10)  NOT NULL,
  `fs_ffmc`  VARCHAR(200) DEFAULT NULL,
  `par_code` VARCHAR(10)  DEFAULT NULL,
  PRIMARY KEY (`fs_ffdm`),
  KEY `ix_par_code` (`par_code`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Name search list of the treatment methods: names (several may share a
-- method) and the 2- or 3-character method code xh of d_fsclff.
CREATE TABLE IF NOT EXISTS `d_ffclff` (
  `xh`      VARCHAR(10)  DEFAULT NULL,
  `fs_ffmc` VARCHAR(200) DEFAULT NULL,
  KEY `ix_xh` (`xh`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Chemical uses: xh of up to 2 characters is a group, 3 characters a use.
CREATE TABLE IF NOT EXISTS `d_hxp_yt` (
  `xh`   VARCHAR(10)  NOT NULL,
  `ytmc` VARCHAR(200) DEFAULT NULL,
  PRIMARY KEY (`xh`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Receiving water bodies; snstdmtree is the parent ("0" on top).
CREATE TABLE IF NOT EXISTS `d_snst` (
  `snstdm`     VARCHAR(20)  NOT NULL,
  `snstmc`     VARCHAR(200) DEFAULT NULL,
  `snstdmtree` VARCHAR(20)  DEFAULT NULL,
  PRIMARY KEY (`snstdm`),
  KEY `ix_snstdmtree` (`snstdmtree`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Hazard classes; WXFL_FL "WL" physical, "JK" health, "HJ" environmental.
CREATE TABLE IF NOT EXISTS `d_wxfl` (
  `WXFL_FL`   VARCHAR(2)   DEFAULT NULL,
  `WXFL_code` VARCHAR(20)  DEFAULT NULL,
  `WXFL_MC`   VARCHAR(255) DEFAULT NULL,
  KEY `ix_wxfl_fl` (`WXFL_FL`, `WXFL_code`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Affiliation of a parent company.
CREATE TABLE IF NOT EXISTS `d_lsgx` (
  `LSGX_CODE` VARCHAR(10)  NOT NULL,
  `LSGX_NAME` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`LSGX_CODE`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Registration types; the list offers the rows with sm = '1'.
CREATE TABLE IF NOT EXISTS `d_djzclx` (
  `zclx_CODE` VARCHAR(10)  NOT NULL,
  `zclx_NAME` VARCHAR(100) DEFAULT NULL,
  `sm`        VARCHAR(10)  DEFAULT NULL,
  PRIMARY KEY (`zclx_CODE`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Enterprise sizes: 1 large, 2 medium, 3 small, 4 micro.
CREATE TABLE IF NOT EXISTS `d_qygm` (
  `QYGM_code` VARCHAR(10) NOT NULL,
  `QYGM_NAME` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`QYGM_code`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Chemical catalogue. cas holds the CAS number or the catalogue's serial
-- number; it is not unique. fenlei has one "1"/"0" flag per source list.
CREATE TABLE IF NOT EXISTS `d_xhwz` (
  `cas`    VARCHAR(100) DEFAULT NULL,
  `cname`  VARCHAR(500) DEFAULT NULL,
  `oname`  TEXT         DEFAULT NULL,
  `ename`  TEXT         DEFAULT NULL,
  `mf`     VARCHAR(255) DEFAULT NULL,
  `iswx`   VARCHAR(10)  DEFAULT NULL,
  `fenlei` VARCHAR(20)  DEFAULT NULL,
  KEY `ix_cas` (`cas`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;


-- ---------------------------------------------------------------------------
-- Registration
-- ---------------------------------------------------------------------------

-- Application form: the registration's header row.
CREATE TABLE IF NOT EXISTS `tb_dj_00` (
  `iid`           VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `reg_year`      VARCHAR(4)   DEFAULT NULL COMMENT 'chars',
  `qymc`          VARCHAR(500) DEFAULT NULL COMMENT 'chars',
  `zzjgdm`        VARCHAR(12)  DEFAULT NULL COMMENT 'chars',
  `dbr`           VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `lxr`           VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `dh`            VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `qh`            VARCHAR(10)  DEFAULT NULL,
  `wxhxphd_sc`    VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `wxhxphd_sy`    VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `wxhxplx_zd`    VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `wxhxplx_qt`    VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `djlx`          VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `tbr`           VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `mobil`         VARCHAR(15)  DEFAULT NULL COMMENT 'chars',
  `Fax`           VARCHAR(30)  DEFAULT NULL COMMENT 'chars',
  `email`         VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `tbDate`        VARCHAR(30)  DEFAULT NULL COMMENT 'chars',
  `reg_code`      VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `xzqh`          VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `sheng`         VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `shi`           VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `xian`          VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `validity_date` VARCHAR(30)  DEFAULT NULL,
  `reg_status`    VARCHAR(11)  DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`),
  KEY `ix_year_code` (`reg_year`, `zzjgdm`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table one, part one: enterprise basic information.
CREATE TABLE IF NOT EXISTS `tb_dj_01` (
  `iid`        VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `gszch`      VARCHAR(30)  DEFAULT NULL COMMENT 'chars',
  `yyqx`       VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `IS_MGS`     VARCHAR(10)  DEFAULT NULL COMMENT 'chars',
  `lsgx_code`  VARCHAR(4)   DEFAULT NULL COMMENT 'chars',
  `lsgx_name`  VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `Mqymc`      VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `Mzzjgdm`    VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zc_xzqh`    VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `zc_sheng`   VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `zc_shi`     VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `zc_xian`    VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `zc_xiang`   VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `zc_jd`      VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `zc_hao`     VARCHAR(100) DEFAULT NULL COMMENT 'chars',
  `sc_xzqh`    VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `sc_sheng`   VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_shi`     VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_xian`    VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_xiang`   VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `sc_jd`      VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `sc_hao`     VARCHAR(100) DEFAULT NULL COMMENT 'chars',
  `postCode`   VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `zxjd_d`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zxjd_f`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zxjd_m`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zxwd_d`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zxwd_f`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `zxwd_m`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `jrgyyq`     VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `yqjb`       VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `yqjb_qt`    VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `gyyq_mc`    VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `gyyq_dm`    VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `hyfl_dm`    VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `hyfl_mc`    VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `djzclx_dm`  VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `djzclx_mc`  VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `zczj`       DOUBLE       DEFAULT NULL,
  `gyzcz`      DOUBLE       DEFAULT NULL,
  `cqmj`       DOUBLE       DEFAULT NULL,
  `qyrs`       INT          DEFAULT NULL,
  `scsj`       INT          DEFAULT NULL,
  `qygm_dm`    VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `qygm_mc`    VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `kysj_y`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `kysj_m`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `gjsj_y`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `gjsj_m`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table one, part two: environmental management.
CREATE TABLE IF NOT EXISTS `tb_dj_02` (
  `iid`       VARCHAR(64)    NOT NULL     COMMENT 'chars',
  `IS_hjgljg` VARCHAR(20)    DEFAULT NULL COMMENT 'bytes',
  `JGMC`      VARCHAR(400)   DEFAULT NULL COMMENT 'bytes',
  `HBFZR`     VARCHAR(20)    DEFAULT NULL COMMENT 'bytes',
  `JG_RS`     INT            DEFAULT NULL,
  `DH`        VARCHAR(100)   DEFAULT NULL COMMENT 'bytes',
  `Email`     VARCHAR(400)   DEFAULT NULL COMMENT 'bytes',
  `IS_HBZD`   VARCHAR(12)    DEFAULT NULL COMMENT 'bytes',
  `HBZD`      VARCHAR(10000) DEFAULT NULL COMMENT 'bytes',
  `IS_WHTZ`   VARCHAR(100)   DEFAULT NULL COMMENT 'bytes',
  `IS_HBDA`   VARCHAR(100)   DEFAULT NULL COMMENT 'bytes',
  `HBDA`      VARCHAR(400)   DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table one, part three: surrounding protection targets, general part.
CREATE TABLE IF NOT EXISTS `tb_dj_03` (
  `iid`      VARCHAR(64)    NOT NULL     COMMENT 'chars',
  `target_s` VARCHAR(20)    DEFAULT NULL COMMENT 'bytes',
  `memo_s`   VARCHAR(10000) DEFAULT NULL COMMENT 'bytes',
  `target_q` VARCHAR(20)    DEFAULT NULL COMMENT 'bytes',
  `DQfq`     VARCHAR(100)   DEFAULT NULL COMMENT 'bytes',
  `Memo_Q`   VARCHAR(10000) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Protection targets, one row each; FL "S" water, "Q" air.
CREATE TABLE IF NOT EXISTS `tb_dj_03_sub` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`       INT          NOT NULL DEFAULT 0,
  `FL`       VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `TargetMC` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `BH_FL`    VARCHAR(100) DEFAULT NULL COMMENT 'bytes',
  `BH_FLMC`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `GM`       VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `JL`       INT          DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table one, part four: legal and regulatory compliance.
-- The six remarks and contents memos are TEXT: at their full widths as
-- VARCHAR the row would pass the server's 64 KB row limit. The width the
-- forms allow is noted beside each.
CREATE TABLE IF NOT EXISTS `tb_dj_04` (
  `iid`         VARCHAR(64)   NOT NULL     COMMENT 'chars',
  `memo_xk`     TEXT          DEFAULT NULL COMMENT 'bytes', -- 6000
  `fs_jcmc`     VARCHAR(1000) DEFAULT NULL COMMENT 'bytes',
  `fs_zxbz`     VARCHAR(600)  DEFAULT NULL COMMENT 'bytes',
  `fs_jb`       VARCHAR(200)  DEFAULT NULL COMMENT 'bytes',
  `fs_db`       VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `fq_jcmc`     VARCHAR(1000) DEFAULT NULL COMMENT 'bytes',
  `fq_zxbz`     VARCHAR(600)  DEFAULT NULL COMMENT 'bytes',
  `fq_jb`       VARCHAR(200)  DEFAULT NULL COMMENT 'bytes',
  `fq_db`       VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `zs_jcmc`     VARCHAR(1000) DEFAULT NULL COMMENT 'bytes',
  `zs_zxbz`     VARCHAR(600)  DEFAULT NULL COMMENT 'bytes',
  `zs_jb`       VARCHAR(200)  DEFAULT NULL COMMENT 'bytes',
  `Zs_db`       VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `memo_pf`     TEXT          DEFAULT NULL COMMENT 'bytes', -- 6000
  `is_qjsc`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `qisc_kz`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `qjsc_pg`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `qjsc_ys`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `qjsc_yssj`   VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `qjscdw`      VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `memo_qjsc`   TEXT          DEFAULT NULL COMMENT 'bytes', -- 6000
  `is_hjyj`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `hjyj_bzsj`   VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `hjyj_yl`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `hjyj_ylcs`   VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `hjyj_ba`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `hjyj_badw`   VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `hjyj_baCode` VARCHAR(200)  DEFAULT NULL COMMENT 'bytes',
  `hjyj_basj`   VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `Memo_hjyj`   TEXT          DEFAULT NULL COMMENT 'bytes', -- 6000
  `is_sg`       VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sg_Count`    VARCHAR(36)   DEFAULT NULL COMMENT 'bytes',
  `is_xxgk`     VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `xxgk_date`   VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `xxgk_fs`     VARCHAR(4000) DEFAULT NULL COMMENT 'bytes',
  `xxgk_nr`     TEXT          DEFAULT NULL COMMENT 'bytes', -- 10000
  `memo_xxgk`   TEXT          DEFAULT NULL COMMENT 'bytes', -- 10000
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Licences and approvals; FL is the kind "1" to "7". S_Date/E_Date hold the
-- year and month (kinds 1, 2) or the validity dates (kinds 3 to 7).
CREATE TABLE IF NOT EXISTS `tb_dj_04_sub_xk` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`       INT          NOT NULL DEFAULT 0,
  `FL`       VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `FL_MC`    VARCHAR(100) DEFAULT NULL COMMENT 'bytes',
  `FILE_MC`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `AUDIT_JG` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `XK_Date`  VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  `S_Date`   VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  `E_Date`   VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Pollution accidents of the last three years; sg_sj is "YYYY年MM月".
CREATE TABLE IF NOT EXISTS `tb_dj_04_sub_sg` (
  `iid`    VARCHAR(64) NOT NULL COMMENT 'chars',
  `XH`     INT         NOT NULL DEFAULT 0,
  `sg_sj`  VARCHAR(20) DEFAULT NULL,
  `sgjb`   TEXT        DEFAULT NULL,
  `sgyy`   TEXT        DEFAULT NULL,
  `sghjyx` TEXT        DEFAULT NULL,
  `sgcf`   TEXT        DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table three: one row per production line, scxhx "001" to "199".
CREATE TABLE IF NOT EXISTS `tb_dj_05` (
  `iid`            VARCHAR(64)   NOT NULL     COMMENT 'chars',
  `scxhx`          VARCHAR(20)   NOT NULL DEFAULT '' COMMENT 'bytes',
  `scxmc`          VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `cp_year_1`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `cp_year_2`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `cp_year_3`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `yl_year_1`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `yl_year_2`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `yl_year_3`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `fl_year_1`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `fl_year_2`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `fl_year_3`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `gyff`           VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `sbzt`           VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sbczfs`         VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sbsysj_year`    VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `sbsysj_mon`     VARCHAR(4)    DEFAULT NULL COMMENT 'bytes',
  `sbczfs_qt`      VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `gyms`           VARCHAR(6000) DEFAULT NULL COMMENT 'bytes',
  `gylx`           VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `gylx_xz`        VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `gylx_tt`        VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `gylx_ttsj_year` VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `gylx_ttsj_mon`  VARCHAR(4)    DEFAULT NULL COMMENT 'bytes',
  `reg_status`     VARCHAR(4)    DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Rows of one production line (iid, scxhx, xh).

CREATE TABLE IF NOT EXISTS `tb_dj_05_cp` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx`   VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`      INT          NOT NULL DEFAULT 0,
  `cp_name` VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `cp_fl`   VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  `cp_flmc` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `IS_WH`   VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `CN`      DOUBLE       DEFAULT NULL,
  `Cl_1`    DOUBLE       DEFAULT NULL,
  `Cl_2`    DOUBLE       DEFAULT NULL,
  `Cl_3`    DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_yl` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx`   VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`      INT          NOT NULL DEFAULT 0,
  `yl_name` VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `IS_WH`   VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `xhde`    DOUBLE       DEFAULT NULL,
  `sj_syl`  DOUBLE       DEFAULT NULL,
  `syl_1`   DOUBLE       DEFAULT NULL,
  `syl_2`   DOUBLE       DEFAULT NULL,
  `syl_3`   DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_fl` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx`   VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`      INT          NOT NULL DEFAULT 0,
  `fl_name` VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `IS_WH`   VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `xhde`    DOUBLE       DEFAULT NULL,
  `sj_syl`  DOUBLE       DEFAULT NULL,
  `syl_1`   DOUBLE       DEFAULT NULL,
  `syl_2`   DOUBLE       DEFAULT NULL,
  `syl_3`   DOUBLE       DEFAULT NULL,
  `ytdm`    VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  `ytmc`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_fs` (
  `iid`   VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx` VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`    INT          NOT NULL DEFAULT 0,
  `fsqx`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `fsl`   DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_fq` (
  `iid`   VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx` VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`    INT          NOT NULL DEFAULT 0,
  `fqqx`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `fql`   DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_gf` (
  `iid`   VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx` VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`    INT          NOT NULL DEFAULT 0,
  `wfqx`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `jsdw`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `cll`   DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_05_tz` (
  `iid`   VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `scxhx` VARCHAR(20)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `xh`    INT          NOT NULL DEFAULT 0,
  `tzmc`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `cwjd`  VARCHAR(800) DEFAULT NULL COMMENT 'bytes',
  `cwqd`  DOUBLE       DEFAULT NULL,
  `pfqx`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table five: one sheet per hazardous chemical, hx 1 to 199.
CREATE TABLE IF NOT EXISTS `tb_dj_06` (
  `iid`        VARCHAR(64)   NOT NULL     COMMENT 'chars',
  `hx`         INT           NOT NULL DEFAULT 0,
  `whpmc`      VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `sp_mc`      VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `WH_CAS`     VARCHAR(200)  DEFAULT NULL COMMENT 'bytes',
  `wh_FL`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `wl_zt`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `wl_zt_qt`   VARCHAR(600)  DEFAULT NULL COMMENT 'bytes',
  `gl_lb`      VARCHAR(20)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_1`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_2`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_3`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_4`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_5`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `yqyt_mc_1`  VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `yqyt_mc_2`  VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `yqyt_mc_3`  VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `yqyt_mc_4`  VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `yqyt_mc_5`  VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `yqyt_qt`    VARCHAR(400)  DEFAULT NULL COMMENT 'bytes',
  `wx_hjwh`    VARCHAR(4000) DEFAULT NULL COMMENT 'bytes',
  `wx_jkwh`    VARCHAR(4000) DEFAULT NULL COMMENT 'bytes',
  `wx_wlwh`    VARCHAR(4000) DEFAULT NULL COMMENT 'bytes',
  `hd_sc`      VARCHAR(4)    DEFAULT NULL COMMENT 'bytes',
  `hd_sy`      VARCHAR(4)    DEFAULT NULL COMMENT 'bytes',
  `scx_id`     VARCHAR(40)   DEFAULT NULL COMMENT 'bytes',
  `scnl`       DOUBLE        DEFAULT NULL,
  `sj_syl`     DOUBLE        DEFAULT NULL,
  `cl_year_1`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `cl_year_2`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `cl_year_3`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `cl_value_1` DOUBLE        DEFAULT NULL,
  `cl_value_2` DOUBLE        DEFAULT NULL,
  `cl_value_3` DOUBLE        DEFAULT NULL,
  `sy_year_1`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sy_year_2`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sy_year_3`  VARCHAR(16)   DEFAULT NULL COMMENT 'bytes',
  `sy_value_1` DOUBLE        DEFAULT NULL,
  `sy_value_2` DOUBLE        DEFAULT NULL,
  `sy_value_3` DOUBLE        DEFAULT NULL,
  `sum_zcl`    DOUBLE        DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Rows of one chemical sheet (iid, hx, row number). The forms write the row
-- number as text.

CREATE TABLE IF NOT EXISTS `tb_dj_06_zf` (
  `iid`    VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `hx`     INT          NOT NULL DEFAULT 0,
  `zf_hx`  VARCHAR(16)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `zf_mc`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `zw_mc`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `zf_CAS` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `zf_HL`  VARCHAR(20)  DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_06_zc` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `hx`      INT          NOT NULL DEFAULT 0,
  `zc_hx`   VARCHAR(16)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `zc_mc`   VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `zc_zdl`  DOUBLE       DEFAULT NULL,
  `zc_bzfs` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS `tb_dj_06_fx` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `hx`       INT          NOT NULL DEFAULT 0,
  `fx_hx`    VARCHAR(16)  NOT NULL DEFAULT '' COMMENT 'bytes',
  `fx_place` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fx_fs`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fx_cs`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table seven: pollution prevention, one row per registration.
CREATE TABLE IF NOT EXISTS `tb_dj_07` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `fs_csl`  DOUBLE       DEFAULT NULL,
  `fs_zxcl` VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `fs_ycl`  VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `fs_wtcl` VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `fs_wtdw` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fs_pfl`  DOUBLE       DEFAULT NULL,
  `fq_pfl`  DOUBLE       DEFAULT NULL,
  `gf_zc`   DOUBLE       DEFAULT NULL,
  `gf_tm`   DOUBLE       DEFAULT NULL,
  `gf_ss`   DOUBLE       DEFAULT NULL,
  `gf_nl`   DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Rows of table seven (iid, XH).

-- Waste-water treatment facilities of the enterprise. fs_qx is kept for
-- packages; the forms use fs_qx_name.
CREATE TABLE IF NOT EXISTS `tb_dj_07_fs_zcl` (
  `iid`        VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`         INT          NOT NULL DEFAULT 0,
  `SS_code`    VARCHAR(60)  DEFAULT NULL COMMENT 'bytes',
  `SS_name`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `ZY_wrw`     VARCHAR(510) DEFAULT NULL COMMENT 'bytes',
  `CL_FF`      VARCHAR(20)  DEFAULT NULL COMMENT 'bytes',
  `CL_FF_Name` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `nl`         DOUBLE       DEFAULT NULL,
  `cll`        DOUBLE       DEFAULT NULL,
  `fs_qx`      VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fs_qx_name` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Waste-water pre-treatment facilities; as above, with a wider method name.
CREATE TABLE IF NOT EXISTS `tb_dj_07_fs_ycl` (
  `iid`        VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`         INT          NOT NULL DEFAULT 0,
  `SS_code`    VARCHAR(60)  DEFAULT NULL COMMENT 'bytes',
  `SS_name`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `ZY_wrw`     VARCHAR(510) DEFAULT NULL COMMENT 'bytes',
  `CL_FF`      VARCHAR(20)  DEFAULT NULL COMMENT 'bytes',
  `CL_FF_Name` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `nl`         DOUBLE       DEFAULT NULL,
  `cll`        DOUBLE       DEFAULT NULL,
  `fs_qx`      VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fs_qx_name` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Waste-water outlets.
CREATE TABLE IF NOT EXISTS `tb_dj_07_fspk` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`       INT          NOT NULL DEFAULT 0,
  `pk_code`  VARCHAR(60)  DEFAULT NULL COMMENT 'bytes',
  `fs_qx`    VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `fs_qx_mc` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `fs_psl`   DOUBLE       DEFAULT NULL,
  `snst_dm`  VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `snst_mc`  VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Process waste-gas treatment facilities.
CREATE TABLE IF NOT EXISTS `tb_dj_07_fq_zcl` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`       INT          NOT NULL DEFAULT 0,
  `SS_code`  VARCHAR(60)  DEFAULT NULL COMMENT 'bytes',
  `SS_name`  VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `ZY_wrw`   VARCHAR(510) DEFAULT NULL COMMENT 'bytes',
  `CL_FF`    VARCHAR(40)  DEFAULT NULL COMMENT 'bytes',
  `CL_FF_MC` VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `nl`       DOUBLE       DEFAULT NULL,
  `cll`      DOUBLE       DEFAULT NULL,
  `fq_qx`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Process waste-gas outlets.
CREATE TABLE IF NOT EXISTS `tb_dj_07_fqpk` (
  `iid`     VARCHAR(64) NOT NULL     COMMENT 'chars',
  `XH`      INT         NOT NULL DEFAULT 0,
  `pk_code` VARCHAR(60) DEFAULT NULL COMMENT 'bytes',
  `FQ_pfl`  DOUBLE      DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Hazardous wastes and how they are used, disposed of, stored or handed on.
CREATE TABLE IF NOT EXISTS `tb_dj_07_gf_zcl` (
  `iid`       VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`        INT          NOT NULL DEFAULT 0,
  `wf_name`   VARCHAR(60)  DEFAULT NULL COMMENT 'bytes',
  `wf_dm`     VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `csl`       DOUBLE       DEFAULT NULL,
  `lyl`       DOUBLE       DEFAULT NULL,
  `lyfs`      VARCHAR(36)  DEFAULT NULL COMMENT 'bytes',
  `lyfs_name` VARCHAR(44)  DEFAULT NULL COMMENT 'bytes',
  `czl`       DOUBLE       DEFAULT NULL,
  `czfs`      VARCHAR(160) DEFAULT NULL COMMENT 'bytes',
  `czfs_name` VARCHAR(200) DEFAULT NULL COMMENT 'bytes',
  `zcl`       DOUBLE       DEFAULT NULL,
  `zyl`       DOUBLE       DEFAULT NULL,
  `jsdw`      VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `js_xkz`    VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Characteristic chemical pollutants released in waste water and waste gas.
CREATE TABLE IF NOT EXISTS `tb_dj_07_tz` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`      INT          NOT NULL DEFAULT 0,
  `tzwrw`   VARCHAR(400) DEFAULT NULL COMMENT 'bytes',
  `fs_pfjz` VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `fq_pfjz` VARCHAR(4)   DEFAULT NULL COMMENT 'bytes',
  `fs_pfl`  DOUBLE       DEFAULT NULL,
  `fq_pfl`  DOUBLE       DEFAULT NULL,
  `fs_pfk`  VARCHAR(360) DEFAULT NULL COMMENT 'bytes',
  `fq_pfk`  VARCHAR(360) DEFAULT NULL COMMENT 'bytes',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;


-- ---------------------------------------------------------------------------
-- Release-and-transfer report
-- ---------------------------------------------------------------------------

-- Cover: one row per report. ppr_status has one character per part.
CREATE TABLE IF NOT EXISTS `tb_ppr_00` (
  `iid`        VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `tb_year`    VARCHAR(4)   DEFAULT NULL COMMENT 'chars',
  `qymc`       VARCHAR(500) DEFAULT NULL COMMENT 'chars',
  `zzjgdm`     VARCHAR(12)  DEFAULT NULL COMMENT 'chars',
  `dbr`        VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `lxr`        VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `dh`         VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `qh`         VARCHAR(10)  DEFAULT NULL COMMENT 'chars',
  `tbDate`     VARCHAR(30)  DEFAULT NULL COMMENT 'chars',
  `reg_code`   VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `xzqh`       VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `sheng`      VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `shi`        VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `xian`       VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `ppr_status` VARCHAR(11)  DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`),
  KEY `ix_year_code` (`tb_year`, `zzjgdm`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table one: enterprise data, one row per report.
CREATE TABLE IF NOT EXISTS `tb_ppr_01` (
  `iid`      VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `qymc`     VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `zzjgdm`   VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `yyqx`     VARCHAR(150) DEFAULT NULL COMMENT 'chars',
  `reg_code` VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `sc_xzqh`  VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `sc_sheng` VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_shi`   VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_xian`  VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `sc_xiang` VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `sc_jd`    VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `sc_hao`   VARCHAR(100) DEFAULT NULL COMMENT 'chars',
  `postCode` VARCHAR(6)   DEFAULT NULL COMMENT 'chars',
  `hyfl_dm`  VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `hyfl_mc`  VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `cp_count` INT          DEFAULT NULL,
  `tbr`      VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `tbrq`     VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Key chemicals of table one; quantities in tonnes per year.
CREATE TABLE IF NOT EXISTS `tb_ppr_01_sub` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `XH`      INT          NOT NULL DEFAULT 0,
  `CP_Name` VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `IS_SC`   VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `IS_SY`   VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `CN`      DOUBLE       DEFAULT NULL,
  `SJ_SYL`  DOUBLE       DEFAULT NULL,
  `PRE_Cl`  DOUBLE       DEFAULT NULL,
  `PRE_SYL` DOUBLE       DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Table two: one substance sheet per CP_XH ("001" to "199"). Amounts in
-- kilograms per year, concentrations in mg/l; the *_HSFF codes are five
-- "1"/"0" flags for the methods A to E.
CREATE TABLE IF NOT EXISTS `tb_ppr_02` (
  `iid`              VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `qymc`             VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `zzjgdm`           VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `CP_XH`            VARCHAR(5)   NOT NULL DEFAULT '' COMMENT 'chars',
  `CP_Name`          VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `CP_TYPE`          VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `CP_TYPEName`      VARCHAR(50)  DEFAULT NULL COMMENT 'chars',
  `QT_SFTJ_YZZ`      VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `QT_SFTJ_YZZ_SFL`  DOUBLE       DEFAULT NULL,
  `QT_SFTJ_YZZ_ND`   DOUBLE       DEFAULT NULL,
  `QT_SFTJ_YZZ_HSFF` VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `QT_SFTJ_WZZ`      VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `QT_SFTJ_WZZ_SFL`  DOUBLE       DEFAULT NULL,
  `QT_SFTJ_WZZ_ND`   DOUBLE       DEFAULT NULL,
  `QT_SFTJ_WZZ_HSFF` VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `QT_SFTJ_sum_SFL`  DOUBLE       DEFAULT NULL,
  `ST_SFTJ_SFL`      DOUBLE       DEFAULT NULL,
  `ST_SFTJ_ND`       DOUBLE       DEFAULT NULL,
  `ST_SFTJ_HSFF`     VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `snst_mc`          VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `snst_dm`          VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  `TR_SFTJ_ZXTM`     VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `TR_SFTJ_ZX_SFL`   DOUBLE       DEFAULT NULL,
  `TR_SFTJ_ZX_ND`    DOUBLE       DEFAULT NULL,
  `TR_SFTJ_ZX_HSFF`  VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `TR_SFTJ_QT`       VARCHAR(2)   DEFAULT NULL COMMENT 'chars',
  `TR_SFTJ_QT_SFL`   DOUBLE       DEFAULT NULL,
  `TR_SFTJ_QT_ND`    DOUBLE       DEFAULT NULL,
  `TR_SFTJ_QT_HSFF`  VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `TR_SUM_SFL`       DOUBLE       DEFAULT NULL,
  `ALL_SFL`          DOUBLE       DEFAULT NULL,
  `wscl_ZYL`         DOUBLE       DEFAULT NULL,
  `wscl_SHFF`        VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `wscl_qymc`        VARCHAR(100) DEFAULT NULL COMMENT 'chars',
  `wscl_add`         VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `ZY_GT_sum`        DOUBLE       DEFAULT NULL,
  `ZY_ALL_sum`       DOUBLE       DEFAULT NULL,
  `JS_SF_QT`         VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `JS_SF_ST`         VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `JS_SF_TR`         VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `JS_ZY_WSC`        VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `JS_ZY_GFCZ`       VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `tbr`              VARCHAR(80)  DEFAULT NULL COMMENT 'chars',
  `tbrq`             VARCHAR(20)  DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Solid-waste transfers of one sheet (iid, CP_XH, GW_XH). GWXT holds three
-- flags: solid, semi-solid, other.
CREATE TABLE IF NOT EXISTS `tb_ppr_02_sub` (
  `iid`     VARCHAR(64)  NOT NULL     COMMENT 'chars',
  `CP_XH`   VARCHAR(10)  NOT NULL DEFAULT '' COMMENT 'chars',
  `GW_XH`   INT          NOT NULL DEFAULT 0,
  `GWMC`    VARCHAR(300) DEFAULT NULL COMMENT 'chars',
  `GWXT`    VARCHAR(3)   DEFAULT NULL COMMENT 'chars',
  `ZYL`     DOUBLE       DEFAULT NULL,
  `HSFF`    VARCHAR(5)   DEFAULT NULL COMMENT 'chars',
  `CZDW_1`  VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `JYXKZ_1` VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `CZDW_2`  VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  `JYXKZ_2` VARCHAR(200) DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;


-- ---------------------------------------------------------------------------
-- Attachments
-- ---------------------------------------------------------------------------

-- Files attached to a registration. fieldType is the two-digit kind; SCX_ID is
-- "01", a production line number or a chemical sheet number; NFIleName is the
-- stored copy in Data_attr.
CREATE TABLE IF NOT EXISTS `tb_attachment` (
  `iid`       VARCHAR(64)  NOT NULL COMMENT 'chars',
  `fieldType` VARCHAR(10)  NOT NULL DEFAULT '',
  `SCX_ID`    VARCHAR(20)  NOT NULL DEFAULT '',
  `OFileName` VARCHAR(255) DEFAULT NULL,
  `NFIleName` VARCHAR(255) NOT NULL DEFAULT '',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Explanation files of a report sheet. fieldType is SFQ, SFS, SFT, ZYS or ZYG;
-- SCX_ID is the sheet's CP_XH (empty for a sheet that had no number yet).
CREATE TABLE IF NOT EXISTS `tb_ppr_attachment` (
  `iid`       VARCHAR(64)  NOT NULL COMMENT 'chars',
  `fieldType` VARCHAR(10)  NOT NULL DEFAULT '',
  `SCX_ID`    VARCHAR(20)  NOT NULL DEFAULT '',
  `OFileName` VARCHAR(255) DEFAULT NULL,
  `NFIleName` VARCHAR(255) NOT NULL DEFAULT '',
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;


-- ---------------------------------------------------------------------------
-- Indexes of the lists and the catalogue search
-- ---------------------------------------------------------------------------
-- Apart from the tables, so that a database made before them gets them at its
-- next server start.

-- Registration list, all years and one year, in name order. iid makes the order
-- unique, so the list can be read a page at a time straight from the index.
CREATE INDEX IF NOT EXISTS `ix_list` ON `tb_dj_00` (`qymc`, `iid`);
CREATE INDEX IF NOT EXISTS `ix_year_list` ON `tb_dj_00` (`reg_year`, `qymc`, `iid`);

-- Report list: by year, the latest cover first (iid again makes it unique); a
-- region narrows it by a prefix of its code.
CREATE INDEX IF NOT EXISTS `ix_list` ON `tb_ppr_00` (`tb_year`, `tbDate` DESC, `iid` DESC);
CREATE INDEX IF NOT EXISTS `ix_region` ON `tb_ppr_00` (`xzqh`);
-- A province's list: its two-digit prefix of the code as a column of its own, so
-- that one index both narrows to the province and holds the list's order (a
-- prefix range on `xzqh` leaves every row of the province to be sorted, which a
-- page near the end of a large province pays in full). Computed by the server
-- and INVISIBLE, so no column list of the program (forms, packages, backups)
-- sees or writes it.
ALTER TABLE `tb_ppr_00` ADD COLUMN IF NOT EXISTS `sheng_dm` CHAR(2) AS (LEFT(`xzqh`, 2)) VIRTUAL INVISIBLE;
CREATE INDEX IF NOT EXISTS `ix_province_list` ON `tb_ppr_00` (`sheng_dm`, `tb_year`, `tbDate` DESC, `iid` DESC);

-- Regional summaries: the covers of a year below a region prefix (with the
-- enterprise name of table six), and from each of them its key chemicals, its
-- substance sheets and its industry, every one read from the index alone (a
-- whole country's summary reads a million chemical rows; without these it goes
-- to every table row).
CREATE INDEX IF NOT EXISTS `ix_summary` ON `tb_ppr_00` (`tb_year`, `xzqh`, `iid`, `qymc`);
CREATE INDEX IF NOT EXISTS `ix_summary` ON `tb_ppr_01_sub` (`iid`, `CP_Name`, `PRE_Cl`, `PRE_SYL`);
CREATE INDEX IF NOT EXISTS `ix_summary` ON `tb_ppr_02` (`iid`, `CP_TYPE`, `CP_Name`, `ALL_SFL`, `ZY_ALL_sum`);
CREATE INDEX IF NOT EXISTS `ix_summary` ON `tb_ppr_01` (`iid`, `hyfl_dm`, `hyfl_mc`);

-- Regional summary totals per county: each summary table's rows (tables four to
-- seven, `tab`) added up for one year and one county (`xzqh`, '' for a cover
-- without one), so that a whole country's summary adds up a few hundred
-- thousand county rows instead of reading every report. `k1` is the row's name
-- (substance, enterprise, or industry code with `k2` the industry name), `v1` …
-- the number columns as the table shows them (tonnes).
CREATE TABLE IF NOT EXISTS `sum_ppr_total` (
  `tab`     TINYINT      NOT NULL,
  `tb_year` VARCHAR(4)   NOT NULL,
  `xzqh`    VARCHAR(6)   NOT NULL,
  `k1`      VARCHAR(500) DEFAULT NULL,
  `k2`      VARCHAR(200) DEFAULT NULL,
  `v1`      DOUBLE       DEFAULT NULL,
  `v2`      DOUBLE       DEFAULT NULL,
  `v3`      DOUBLE       DEFAULT NULL,
  `v4`      DOUBLE       DEFAULT NULL,
  KEY `ix_county` (`tb_year`, `xzqh`, `tab`),
  KEY `ix_rows` (`tab`, `tb_year`, `k1`, `k2`, `v1`, `v2`, `v3`, `v4`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- What no longer matches the totals, marked by the triggers below on every
-- write, whoever writes: a cover's insert, update or delete marks its year and
-- county (both of them when a cover moves) here; a write to table one, its key
-- chemicals or table two marks its report in `sum_ppr_stale_report` (found in
-- its county when the summary recounts: looking the cover up on every written
-- row would make imports several times slower). `gen` counts the writes, so
-- that a recount removes a mark only when no write came after it read the mark.
CREATE TABLE IF NOT EXISTS `sum_ppr_stale` (
  `tb_year` VARCHAR(4) NOT NULL,
  `xzqh`    VARCHAR(6) NOT NULL,
  `gen`     BIGINT     NOT NULL DEFAULT 1,
  PRIMARY KEY (`tb_year`, `xzqh`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;
CREATE TABLE IF NOT EXISTS `sum_ppr_stale_report` (
  `iid` VARCHAR(64) NOT NULL,
  `gen` BIGINT      NOT NULL DEFAULT 1,
  PRIMARY KEY (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_00_ins` AFTER INSERT ON `tb_ppr_00` FOR EACH ROW
  INSERT INTO `sum_ppr_stale` (`tb_year`, `xzqh`) VALUES (COALESCE(NEW.`tb_year`, ''), COALESCE(NEW.`xzqh`, ''))
  ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_00_upd` AFTER UPDATE ON `tb_ppr_00` FOR EACH ROW
  INSERT INTO `sum_ppr_stale` (`tb_year`, `xzqh`) VALUES (COALESCE(OLD.`tb_year`, ''), COALESCE(OLD.`xzqh`, '')),
    (COALESCE(NEW.`tb_year`, ''), COALESCE(NEW.`xzqh`, ''))
  ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_00_del` AFTER DELETE ON `tb_ppr_00` FOR EACH ROW
  INSERT INTO `sum_ppr_stale` (`tb_year`, `xzqh`) VALUES (COALESCE(OLD.`tb_year`, ''), COALESCE(OLD.`xzqh`, ''))
  ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_ins` AFTER INSERT ON `tb_ppr_01` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_upd` AFTER UPDATE ON `tb_ppr_01` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`), (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_del` AFTER DELETE ON `tb_ppr_01` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_sub_ins` AFTER INSERT ON `tb_ppr_01_sub` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_sub_upd` AFTER UPDATE ON `tb_ppr_01_sub` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`), (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_01_sub_del` AFTER DELETE ON `tb_ppr_01_sub` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_02_ins` AFTER INSERT ON `tb_ppr_02` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_02_upd` AFTER UPDATE ON `tb_ppr_02` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`), (NEW.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;
CREATE TRIGGER IF NOT EXISTS `tr_sum_ppr_02_del` AFTER DELETE ON `tb_ppr_02` FOR EACH ROW
  INSERT INTO `sum_ppr_stale_report` (`iid`) VALUES (OLD.`iid`) ON DUPLICATE KEY UPDATE `gen` = `gen` + 1;

-- A database that had reports before it had totals: every county it holds is
-- marked, so that the first summary counts them (with no totals at all, marking
-- every county is never wrong, only work).
INSERT IGNORE INTO `sum_ppr_stale` (`tb_year`, `xzqh`)
  SELECT DISTINCT COALESCE(`tb_year`, ''), COALESCE(`xzqh`, '') FROM `tb_ppr_00`
  WHERE NOT EXISTS (SELECT 1 FROM `sum_ppr_total`);

-- Catalogue search: a name equal to the key is found without reading the table.
CREATE INDEX IF NOT EXISTS `ix_cname` ON `d_xhwz` (`cname`);
CREATE INDEX IF NOT EXISTS `ix_oname` ON `d_xhwz` (`oname`(100));

-- ---------------------------------------------------------------------------
-- Attached files waiting to be put in place
-- ---------------------------------------------------------------------------
-- An import copies the files it brings beside their places under temporary
-- names and records here, in the transaction that stores its rows, which names
-- they are to take ('M') and which replaced files are to go ('D'), with one 'C'
-- row telling that the transaction committed. Once the files are in place the
-- rows go; rows found at start-up belong to an import that was cut short after
-- its commit and are finished then.
CREATE TABLE IF NOT EXISTS `attach_pending` (
  `batch` VARCHAR(40)  NOT NULL,
  `kind`  CHAR(1)      NOT NULL,
  `name`  VARCHAR(255) NOT NULL DEFAULT '',
  KEY `ix_batch` (`batch`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;
-- Enterprise query over every year: the name list read in name order (a part of
-- the name is checked in the index, and a page of 500 stops the scan), the start
-- of an organisation code, a region by the prefix of its code, and the chemical
-- sheets of registrations and reports by the start of a name or a CAS number.
CREATE INDEX IF NOT EXISTS `ix_name` ON `tb_ppr_00` (`qymc`, `iid`);
CREATE INDEX IF NOT EXISTS `ix_code` ON `tb_dj_00` (`zzjgdm`);
CREATE INDEX IF NOT EXISTS `ix_code` ON `tb_ppr_00` (`zzjgdm`);
CREATE INDEX IF NOT EXISTS `ix_xzqh` ON `tb_dj_00` (`xzqh`);
CREATE INDEX IF NOT EXISTS `ix_name` ON `tb_dj_06` (`whpmc`(100));
CREATE INDEX IF NOT EXISTS `ix_cas` ON `tb_dj_06` (`WH_CAS`(40));
CREATE INDEX IF NOT EXISTS `ix_name` ON `tb_ppr_02` (`CP_Name`(100));

-- ---------------------------------------------------------------------------
-- Pairs of characters of the enterprise names
-- ---------------------------------------------------------------------------
-- Every pair of neighbouring characters of each registration's (kind 1) and
-- report's (kind 2) enterprise name, once per record: the records holding all
-- the pairs of a typed part of a name are found through the key, and only
-- their names are matched against the part (the enterprise query). The
-- triggers below keep it in step inside every statement that writes a name
-- (saves, imports, carry-over, deletes, restores), whichever part of the
-- program writes.
CREATE TABLE IF NOT EXISTS `name_gram` (
  `kind` TINYINT     NOT NULL,
  `gram` VARCHAR(2)  NOT NULL,
  `iid`  VARCHAR(64) NOT NULL,
  PRIMARY KEY (`kind`, `gram`, `iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

DELIMITER ;;
-- The pairs of one record's name are found again from the name itself when it
-- changes or goes: no second index by record is needed. The name's last
-- character is kept too, on its own: every other character begins a pair, so
-- the records holding one character are those with a pair or a last character
-- starting with it, one range of the key.
CREATE OR REPLACE PROCEDURE `name_gram_put`(k TINYINT, id VARCHAR(64) CHARACTER SET gbk,
                                            name VARCHAR(500) CHARACTER SET gbk)
  INSERT IGNORE INTO `name_gram` (`kind`, `gram`, `iid`)
    SELECT k, SUBSTRING(name, s.seq, 2), id FROM seq_1_to_499 s WHERE s.seq < CHAR_LENGTH(name)
    UNION ALL SELECT k, RIGHT(name, 1), id FROM DUAL WHERE CHAR_LENGTH(name) > 0;;
CREATE OR REPLACE PROCEDURE `name_gram_drop`(k TINYINT, id VARCHAR(64) CHARACTER SET gbk,
                                             name VARCHAR(500) CHARACTER SET gbk)
BEGIN
  DELETE g FROM `name_gram` g JOIN seq_1_to_499 s ON s.seq < CHAR_LENGTH(name)
   WHERE g.kind = k AND g.gram = SUBSTRING(name, s.seq, 2) AND g.iid = id;
  DELETE FROM `name_gram` WHERE `kind` = k AND `gram` = RIGHT(name, 1) AND `iid` = id;
END;;

CREATE OR REPLACE TRIGGER `tb_dj_00_gram_ins` AFTER INSERT ON `tb_dj_00` FOR EACH ROW
  CALL name_gram_put(1, NEW.iid, NEW.qymc);;
CREATE OR REPLACE TRIGGER `tb_dj_00_gram_upd` AFTER UPDATE ON `tb_dj_00` FOR EACH ROW
  IF NOT (BINARY NEW.qymc <=> BINARY OLD.qymc) OR BINARY NEW.iid <> BINARY OLD.iid THEN
    CALL name_gram_drop(1, OLD.iid, OLD.qymc);
    CALL name_gram_put(1, NEW.iid, NEW.qymc);
  END IF;;
CREATE OR REPLACE TRIGGER `tb_dj_00_gram_del` AFTER DELETE ON `tb_dj_00` FOR EACH ROW
  CALL name_gram_drop(1, OLD.iid, OLD.qymc);;

CREATE OR REPLACE TRIGGER `tb_ppr_00_gram_ins` AFTER INSERT ON `tb_ppr_00` FOR EACH ROW
  CALL name_gram_put(2, NEW.iid, NEW.qymc);;
CREATE OR REPLACE TRIGGER `tb_ppr_00_gram_upd` AFTER UPDATE ON `tb_ppr_00` FOR EACH ROW
  IF NOT (BINARY NEW.qymc <=> BINARY OLD.qymc) OR BINARY NEW.iid <> BINARY OLD.iid THEN
    CALL name_gram_drop(2, OLD.iid, OLD.qymc);
    CALL name_gram_put(2, NEW.iid, NEW.qymc);
  END IF;;
CREATE OR REPLACE TRIGGER `tb_ppr_00_gram_del` AFTER DELETE ON `tb_ppr_00` FOR EACH ROW
  CALL name_gram_drop(2, OLD.iid, OLD.qymc);;
DELIMITER ;

-- A database made before the pairs gets them at its first start with them: a
-- kind with no pairs at all while its head table holds names has never been
-- filled (from then on the triggers keep every name's pairs).
INSERT IGNORE INTO `name_gram` (`kind`, `gram`, `iid`)
  SELECT 1, SUBSTRING(h.qymc, s.seq, 2), h.iid FROM `tb_dj_00` h JOIN seq_1_to_499 s ON s.seq < CHAR_LENGTH(h.qymc)
   WHERE NOT EXISTS (SELECT 1 FROM `name_gram` WHERE `kind` = 1)
  UNION ALL SELECT 1, RIGHT(h.qymc, 1), h.iid FROM `tb_dj_00` h
   WHERE CHAR_LENGTH(h.qymc) > 0 AND NOT EXISTS (SELECT 1 FROM `name_gram` WHERE `kind` = 1);
INSERT IGNORE INTO `name_gram` (`kind`, `gram`, `iid`)
  SELECT 2, SUBSTRING(h.qymc, s.seq, 2), h.iid FROM `tb_ppr_00` h JOIN seq_1_to_499 s ON s.seq < CHAR_LENGTH(h.qymc)
   WHERE NOT EXISTS (SELECT 1 FROM `name_gram` WHERE `kind` = 2)
  UNION ALL SELECT 2, RIGHT(h.qymc, 1), h.iid FROM `tb_ppr_00` h
   WHERE CHAR_LENGTH(h.qymc) > 0 AND NOT EXISTS (SELECT 1 FROM `name_gram` WHERE `kind` = 2);

-- ---------------------------------------------------------------------------
-- Versions of registrations and reports
-- ---------------------------------------------------------------------------
-- Several desks may share one server. Every save of a page of a record, every
-- import and every carry-over raises the record's version here, in the
-- transaction that writes its rows, after locking this row; a save whose form
-- was filled at another version is refused. kind is the record's head table
-- (tb_dj_00, tb_ppr_00). Kept apart from the head tables: the head form saves
-- by delete-then-insert and packages and backups replay the head rows, and
-- neither should carry a desk's version along.
CREATE TABLE IF NOT EXISTS `record_version` (
  `kind`       VARCHAR(16)  NOT NULL,
  `iid`        VARCHAR(64)  NOT NULL,
  `version`    BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `saved_by`   VARCHAR(80)  DEFAULT NULL,
  `saved_host` VARCHAR(255) DEFAULT NULL,
  `saved_at`   DATETIME     DEFAULT NULL,
  PRIMARY KEY (`kind`, `iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Attached files' contents in shared mode (the private mode keeps them in the
-- folder Data_attr): one row per stored name, and its content in chunks of at
-- most 1 MB, so that no statement nears max_allowed_packet and neither end
-- holds a whole file in memory. Names compare exactly, as file names do.
CREATE TABLE IF NOT EXISTS `attach_file` (
  `NFileName` VARCHAR(255) NOT NULL COLLATE gbk_bin,
  `size`      BIGINT       NOT NULL DEFAULT 0,
  `chunks`    INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (`NFileName`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;
CREATE TABLE IF NOT EXISTS `attach_chunk` (
  `NFileName` VARCHAR(255) NOT NULL COLLATE gbk_bin,
  `seq`       INT          NOT NULL,
  `bytes`     MEDIUMBLOB   NOT NULL,
  PRIMARY KEY (`NFileName`, `seq`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- ---------------------------------------------------------------------------
-- Primary keys
-- ---------------------------------------------------------------------------
-- Every table gets a primary key: a replicating cluster applies a row's delete
-- on the other nodes only through one. The tables above are written without
-- one, and this block adds it to every table still lacking it, so a new
-- database and one made by an older release end up alike (the check costs a
-- look at information_schema when nothing is missing; an older database's
-- tables are rebuilt once, one ALTER each).
--   * A table of one row per record is keyed by iid, a table of numbered sheets
--     by iid and the sheet number: the forms save such a row by deleting it by
--     that key first, and packages replace a record whole.
--   * Every other table gets `row_id`, a counter the server fills in. It is
--     INVISIBLE: `select *`, inserts without a column list, the program's column
--     lists (packages, backups, carry-over) neither see nor write it.
--   * A keyed table whose stored rows already repeat a key (written by an older
--     release) gets `row_id` instead, so that the upgrade never fails on data.
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE done INT DEFAULT 0;
  DECLARE t VARCHAR(64);
  DECLARE k VARCHAR(200);
  DECLARE missing CURSOR FOR
    SELECT tb.TABLE_NAME FROM information_schema.TABLES tb
     WHERE tb.TABLE_SCHEMA = DATABASE() AND tb.TABLE_TYPE = 'BASE TABLE'
       AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS tc
                        WHERE tc.CONSTRAINT_SCHEMA = tb.TABLE_SCHEMA AND tc.TABLE_NAME = tb.TABLE_NAME
                          AND tc.CONSTRAINT_TYPE = 'PRIMARY KEY');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  OPEN missing;
  add_keys: LOOP
    FETCH missing INTO t;
    IF done THEN LEAVE add_keys; END IF;
    SET k = CASE LOWER(t)
      WHEN 'tb_dj_00'  THEN '`iid`'
      WHEN 'tb_dj_01'  THEN '`iid`'
      WHEN 'tb_dj_02'  THEN '`iid`'
      WHEN 'tb_dj_03'  THEN '`iid`'
      WHEN 'tb_dj_04'  THEN '`iid`'
      WHEN 'tb_dj_05'  THEN '`iid`, `scxhx`'
      WHEN 'tb_dj_06'  THEN '`iid`, `hx`'
      WHEN 'tb_dj_07'  THEN '`iid`'
      WHEN 'tb_ppr_00' THEN '`iid`'
      WHEN 'tb_ppr_01' THEN '`iid`'
      WHEN 'tb_ppr_02' THEN '`iid`, `CP_XH`'
      ELSE NULL END;
    IF k IS NOT NULL THEN
      EXECUTE IMMEDIATE CONCAT('SELECT COUNT(*) INTO @solvanter_repeats FROM (SELECT 1 FROM `', t,
                               '` GROUP BY ', k, ' HAVING COUNT(*) > 1 LIMIT 1) r');
      IF @solvanter_repeats > 0 THEN SET k = NULL; END IF;
    END IF;
    IF k IS NULL THEN
      EXECUTE IMMEDIATE CONCAT('ALTER TABLE `', t, '` ADD COLUMN `row_id` BIGINT UNSIGNED NOT NULL ',
                               'AUTO_INCREMENT INVISIBLE, ADD PRIMARY KEY (`row_id`)');
    ELSE
      EXECUTE IMMEDIATE CONCAT('ALTER TABLE `', t, '` ADD PRIMARY KEY (', k, ')');
    END IF;
  END LOOP;
  CLOSE missing;
END //
DELIMITER ;
